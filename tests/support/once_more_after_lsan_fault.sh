# Sourced by the test runners. run_test_program LOG CMD...: runs the command
# with its output shown as it comes, kept in LOG and its status in LOG.status
# (the runner removes both); when the leak checker itself breaks down at the exit
# ("LeakSanitizer has encountered a fatal error", its tracer thread crashing:
# no finding about the program), the run is made once more. A report of leaks
# or of any other fault counts at once. Only shell built-ins besides tee: a
# process started costs more than most suites take.
run_test_program() {
  log=$1
  shift
  for attempt in 1 2; do
    { "$@" 2>&1; echo $? >"$log.status"; } | tee "$log"
    read -r status <"$log.status"
    [ "$status" -ne 0 ] && [ $attempt -eq 1 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
      ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log" || break
    echo "the leak checker broke down at the exit (no finding): the run once more" >&2
  done
  return "$status"
}
