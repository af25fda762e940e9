#include "FontChain.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <atomic>

namespace {

constexpr const char* kFamilies = "Nimbus Sans, DejaVu Sans, Noto Sans Hebrew, Noto Sans Arabic, "
                                  "Noto Sans Thai, Noto Sans CJK SC, Noto Color Emoji";

// Each text family has a regular and a bold file here. A new family has to be added both here and
// in kFamilies, or it is loaded without being asked for.
constexpr std::array kFiles = {
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

// Rules of the chain's own configuration. Emoji pictographs are left to the colour emoji face,
// as the platform always draws them in colour: the text faces before it give up their
// monochrome ones. A colour emoji face holds bitmaps of one size: they are scaled to the text's.
constexpr const char* kRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="scan">
    <test name="family" compare="not_eq"><string>Noto Color Emoji</string></test>
    <edit name="charset" mode="assign">
      <minus><name>charset</name><charset><range><int>0x1F000</int><int>0x1FAFF</int></range></charset></minus>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name><matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix></times>
    </edit>
  </match>
</fontconfig>
)";

// The chain's first faces: Nimbus Sans and DejaVu Sans, regular and bold.
constexpr std::size_t kFirstFiles = 4;

struct Loaded {
  PangoFontMap* map = nullptr;
  std::vector<std::string> missing;
  FcCharSet* characters = nullptr; // of all its faces, as the scan rules left them
};

Loaded load(std::size_t files) {
  Loaded result;
  FcConfig* config = FcConfigCreate();
  bool any = false;
  if (config != nullptr) {
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kRules), FcTrue);
  }
  for (std::size_t i = 0; i < files; ++i) {
    if (config != nullptr &&
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(kFiles[i])) == FcTrue) {
      any = true;
    } else {
      result.missing.emplace_back(kFiles[i]);
    }
  }
  // The first configuration made is the process's own before pango starts: pango's font maps
  // initialise fontconfig's default on a thread of their own (the machine's configuration and
  // caches, some 60 files), which these maps never use and the first layout would wait for.
  // Where no file loads, the machine's fonts are what is left, so it is left alone.
  static std::atomic<bool> madeCurrent = false;
  if (any && !madeCurrent.exchange(true)) {
    FcConfigSetCurrent(config);
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  result.characters = FcCharSetCreate();
  if (FcFontSet* faces = config != nullptr ? FcConfigGetFonts(config, FcSetApplication) : nullptr) {
    for (int i = 0; i < faces->nfont; ++i) {
      FcCharSet* characters = nullptr;
      if (FcPatternGetCharSet(faces->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch) {
        FcCharSetMerge(result.characters, characters, nullptr);
      }
    }
  }
  if (map != nullptr && any && PANGO_IS_FC_FONT_MAP(map)) {
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  }
  if (config != nullptr) {
    FcConfigDestroy(config);
  }
  result.map = map != nullptr ? map : pango_cairo_font_map_get_default();
  return result;
}

const Loaded& whole() {
  static const Loaded chain = load(kFiles.size());
  return chain;
}

const Loaded& first() {
  static const Loaded faces = load(kFirstFiles);
  return faces;
}

bool holdsAll(const FcCharSet* characters, std::string_view text) {
  if (characters == nullptr || !FcCharSetHasChar(characters, 0x2026)) { // the ellipsis
    return false;
  }
  const char* end = text.data() + text.size();
  for (const char* at = text.data(); at < end;) {
    gunichar c = g_utf8_get_char_validated(at, end - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) ||
        (c >= 0x20 && !FcCharSetHasChar(characters, c))) {
      return false; // not UTF-8 (pango shows it as it can), or a character they lack
    }
    at = g_utf8_next_char(at);
  }
  return true;
}

} // namespace

PangoFontMap* FontChain::fontMapFor(std::string_view text) {
  const Loaded& faces = first();
  return faces.missing.empty() && holdsAll(faces.characters, text) ? faces.map : whole().map;
}

const char* FontChain::families() {
  return kFamilies;
}

std::vector<std::string> FontChain::missingFiles() {
  return whole().missing;
}
