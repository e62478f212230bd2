/*
 * Asks fontconfig about installed fonts and Qt about the input language, for the text dialog. The
 * family list and the character sets both come from ListFonts, whose set the caller must destroy,
 * while MatchedFontFamily uses fontconfig's matching, which can answer with another family than
 * the one asked for. Nothing is cached, and failures come back as an empty result or as character
 * set 0 alone.
 */
#include "tools/text_fonts.h"

#include <algorithm>

#include <fontconfig/fontconfig.h>

#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>

namespace tools {

namespace {

// A fontconfig list of the fonts matching family (all when empty), with the
// families and languages filled in; the caller destroys it.
FcFontSet* ListFonts(const std::string& family) {
  // A pattern without a family matches each installed font. The result is null when the pattern or
  // the object set cannot be made, so callers test it before use.
  FcPattern* pattern = family.empty() ? FcPatternCreate()
                                      : FcPatternBuild(nullptr, FC_FAMILY, FcTypeString,
                                                       reinterpret_cast<const FcChar8*>(family.c_str()), nullptr);
  if (!pattern) return nullptr;
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_LANG, nullptr);
  FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return set;
}

}  // namespace

QStringList SystemFontFamilies() {
  QStringList families;
  if (FcFontSet* set = ListFonts({})) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* name = nullptr;
      // A face may carry several family names; the first is its own.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
        families << QString::fromUtf8(reinterpret_cast<const char*>(name));
    }
    FcFontSetDestroy(set);
  }
  // Faces of one family can come back as separate entries, so the same name may have been added
  // several times.
  families.sort(Qt::CaseInsensitive);
  families.removeDuplicates();
  return families;
}

std::vector<int> FontFamilyCharsets(const std::string& family) {
  static const struct {
    const char* lang;
    int charset;
  } probes[] = {{"ru", 204}, {"pl", 238}, {"el", 161}, {"tr", 162}, {"lt", 186}};
  // Set 0 is there from the start, so the result is never empty. Faces add up: one with Russian
  // and a later one with Greek give 0, 204, 161.
  std::vector<int> charsets{0};
  FcFontSet* set = ListFonts(family);
  if (!set) return charsets;
  for (int i = 0; i < set->nfont; ++i) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &langs) != FcResultMatch) continue;
    for (const auto& probe : probes)
      if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(probe.lang)) == FcLangEqual &&
          std::find(charsets.begin(), charsets.end(), probe.charset) == charsets.end())
        charsets.push_back(probe.charset);
  }
  FcFontSetDestroy(set);
  return charsets;
}

std::string MatchedFontFamily(const std::string& family) {
  FcPattern* pattern =
      FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, reinterpret_cast<const FcChar8*>(family.c_str()), nullptr);
  if (!pattern) return {};
  // Fontconfig expects both substitutions before a match; the configured aliases come in here.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string name;
  FcChar8* text = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
    name = reinterpret_cast<const char*>(text);
  if (match) FcPatternDestroy(match);
  return name;
}

std::string InputLanguageCode() {
  const QInputMethod* method = QGuiApplication::inputMethod();
  if (!method) return {};
  const QLocale locale = method->locale();
  if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) return {};
  return QLocale::languageToCode(locale.language()).toStdString();
}

}  // namespace tools
