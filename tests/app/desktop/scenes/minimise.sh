# Two image windows; the main window minimised and restored.

scene_minimise() {
  settings
  start "$photo" "$photo"
  expect "image windows at the start" "$(visible_count 'photo\.jpg \[')" 2
  # The caption's minimise button, left of the maximise and close buttons.
  geometry "$main"
  click_in "$main" $((WIDTH - 49)) 11
  settle
  expect "image windows while minimised" "$(visible_count 'photo\.jpg \[')" 0
  shot minimised
  activate "$main"
  settle 1
  shot restored
  expect "image windows after the restore" "$(visible_count 'photo\.jpg \[')" 2
}
