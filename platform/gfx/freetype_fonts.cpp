// Faces from the installed fonts: fontconfig finds the file of a face name,
// FreeType gives metrics, hinted advances and monochrome glyphs. The faces
// the program asks for by its platform's names are DejaVu Sans.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>

// GCC says it builds with AddressSanitizer by a macro, Clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_LEAK_CHECKED 1
#endif
#endif
#if defined(QUORVEL_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/gfx/cp1252.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/font_engine.h"

namespace gfx {

namespace {

constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kSansFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
// Faces of the platform the program was written for, drawn with DejaVu Sans.
constexpr const char* kSansAliases[] = {"MS Sans Serif", "Arial", "System", "MS Shell Dlg", ""};
// In 16.16 fixed point 0x3800 is 14336 / 65536 = 0.21875, the x shift for each unit of height
// above the baseline.
constexpr FT_Fixed kItalicShear = 0x3800;  // about 0.22: a slant of 12.4 degrees
// Weights from here up open the bold file and report FW_BOLD; everything lighter opens the regular
// one and reports FW_NORMAL.
constexpr int kBoldWeight = 600;

// An empty path means that no match was found; index picks the face within a collection file.
struct FontFile {
  std::string path;
  int index = 0;
};

// Rounds to the nearest pixel: 1901 units at em 11 with 2048 units per em are 10.21, so 10.
int32_t Scale(long designUnits, int32_t em, long unitsPerEm) {
  return int32_t(std::lround(double(designUnits) * em / unitsPerEm));
}

// Takes ownership of the FT_Face. Metrics, glyph indexes and advances are settled in the
// constructor and constant afterwards; bitmaps are rendered at the first request, under the mutex.
class FreeTypeFace : public FontFace {
 public:
  FreeTypeFace(FT_Face face, const LogFont& lf, int32_t dpiY, bool bold) : face_(face), italic_(lf.italic != 0) {
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A face without scalable outlines reports 0 units per em, which would divide by zero below.
    long upem = face->units_per_EM ? face->units_per_EM : 2048;
    long ascender = os2 ? long(os2->usWinAscent) : face->ascender;
    // FreeType's descender is negative below the baseline, while usWinDescent is a positive
    // distance, hence the sign change.
    long descender = os2 ? long(os2->usWinDescent) : -face->descender;
    // A positive height is a cell height: 13 with 2400 units of ascent and descent on an em of
    // 2048 gives 13 / 1.17 = 11 pixels. A negative one is the em itself, so -11 also gives 11.
    int32_t em = EmPixels(lf.height, double(ascender + descender) / upem, dpiY);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, em)));
    metrics_.ascent = Scale(ascender, em, upem);
    metrics_.descent = Scale(descender, em, upem);
    // Summed from the rounded parts, not scaled by itself, so that height equals ascent + descent
    // exactly.
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = metrics_.height - em;
    long typoHeight = face->ascender - face->descender;
    // The face's line gap less what the ascent and descent used here already take up beyond the
    // typographic height, never below 0. With a line height of 2400, a typographic height of 2300
    // and a cell of 2350 units, 100 - 50 = 50 units remain.
    metrics_.externalLeading = std::max(0, Scale(face->height - typoHeight - (ascender + descender - typoHeight), em, upem));
    metrics_.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, em, upem)
                                                          : Scale(face->max_advance_width / 2, em, upem);
    metrics_.maxCharWidth = Scale(face->max_advance_width, em, upem);
    metrics_.weight = bold ? FW_BOLD : FW_NORMAL;
    metrics_.italic = italic_ ? 1 : 0;
    metrics_.underlined = lf.underline;
    metrics_.struckOut = lf.strikeOut;
    uint8_t family = lf.pitchAndFamily & 0xF0 ? uint8_t(lf.pitchAndFamily & 0xF0) : uint8_t(FF_SWISS);
    // TMPF_FIXED_PITCH set means variable pitch, so a fixed-width face leaves the bit clear.
    metrics_.pitchAndFamily = uint8_t(family | TMPF_VECTOR | TMPF_TRUETYPE |
                                      (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
    metrics_.charset = lf.charset;
    for (int b = 0; b < 256; ++b) {
      // A character the font lacks has index 0, its missing-glyph shape, and is measured and drawn
      // as that.
      indexes_[size_t(b)] = FT_Get_Char_Index(face, FT_ULong(Cp1252ToUnicode(uint8_t(b))));
      bool loaded = FT_Load_Glyph(face, indexes_[size_t(b)], FT_LOAD_TARGET_MONO) == 0;
      // Advances are in 1/64 pixel; adding 32 rounds to the nearest: 352 (5.5 pixels) becomes 6,
      // 351 becomes 5.
      advances_[size_t(b)] = loaded ? int32_t((face->glyph->advance.x + 32) >> 6) : 0;
    }
  }
  ~FreeTypeFace() override { FT_Done_Face(face_); }

  const GlyphBitmap& Glyph(uint8_t byte) const override {
    // Rendering changes the transform and the glyph slot of face_, which all callers share, so
    // both the look-up and the rendering need the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    // A filled slot is never replaced, so the returned reference stays valid as long as the face
    // does.
    std::unique_ptr<GlyphBitmap>& slot = glyphs_[byte];
    if (!slot) slot = Render(indexes_[byte]);
    return *slot;
  }

 private:
  // A glyph that fails to load or render comes back as an empty bitmap, which Glyph caches like
  // any other. The caller must hold mutex_.
  std::unique_ptr<GlyphBitmap> Render(FT_UInt index) const {
    auto g = std::make_unique<GlyphBitmap>();
    FT_Matrix shear{0x10000, italic_ ? kItalicShear : 0, 0, 0x10000};
    FT_Set_Transform(face_, &shear, nullptr);
    bool ok = FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) == 0 &&
              FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) == 0;
    // The transform stays with the face until it is changed, so it is reset on failure too, before
    // the return below.
    FT_Set_Transform(face_, nullptr, nullptr);
    if (!ok) return g;
    const FT_Bitmap& bm = face_->glyph->bitmap;
    g->left = face_->glyph->bitmap_left;
    // FreeType counts upwards from the baseline, GlyphBitmap downwards.
    g->top = -face_->glyph->bitmap_top;
    g->width = int32_t(bm.width);
    g->height = int32_t(bm.rows);
    g->bits.resize(size_t(g->width) * size_t(g->height));
    for (int32_t y = 0; y < g->height; ++y) {
      const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
      // The source packs eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1,
      // shifted right by 5.
      for (int32_t x = 0; x < g->width; ++x) g->bits[size_t(y) * g->width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return g;
  }

  FT_Face face_;
  bool italic_;
  std::array<FT_UInt, 256> indexes_{};
  mutable std::mutex mutex_;
  mutable std::array<std::unique_ptr<GlyphBitmap>, 256> glyphs_;
};

// Without a usable library every request gets a fixed-metrics face; without a configuration the
// DejaVu files are tried by path.
class FreeTypeEngine : public FontEngine {
 public:
  FreeTypeEngine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    // fontconfig's configuration parser loses a few blocks that no pointer
    // reaches; the leak checker is told to overlook what the load allocates.
#if defined(QUORVEL_LEAK_CHECKED)
    __lsan_disable();
#endif
    config_ = FcInitLoadConfigAndFonts();
#if defined(QUORVEL_LEAK_CHECKED)
    // Has to follow the load directly, or leaks from later allocations would go unreported as
    // well.
    __lsan_enable();
#endif
  }
  // Lives until the process ends, like the faces it hands out.
  ~FreeTypeEngine() override = default;

  // The lock is held from look-up to insertion, so two threads asking for the same font get one
  // face, and calls to fontconfig and FT_New_Face through this engine do not overlap.
  std::shared_ptr<const FontFace> Resolve(const LogFont& lf, int32_t dpiY) const override {
    bool bold = lf.weight >= kBoldWeight;
    std::string family = FamilyFor(FaceName(lf));
    // Holds every input FreeTypeFace reads, charset and underline included because they are copied
    // into the metrics. A bold DejaVu Sans of height -11 at 96 dpi is "DejaVu
    // Sans|10|-11|96|00|0|0". Width and angles are left out, so fonts differing only there share a
    // face.
    std::string key = family + '|' + char('0' + bold) + char('0' + (lf.italic != 0)) + '|' +
                      std::to_string(lf.height) + '|' + std::to_string(dpiY) + '|' +
                      char('0' + (lf.underline != 0)) + char('0' + (lf.strikeOut != 0)) + '|' +
                      std::to_string(lf.pitchAndFamily) + '|' + std::to_string(lf.charset);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;
    FT_Face face = OpenFace(family, bold);
    std::shared_ptr<const FontFace> made;
    if (face) {
      made = std::make_shared<FreeTypeFace>(face, lf, dpiY, bold);
    } else {
      made = FixedMetricsFonts().Resolve(lf, dpiY);  // no font installed at all
    }
    faces_.emplace(key, made);
    return made;
  }

 private:
  static std::string FamilyFor(const std::string& face) {
    for (const char* alias : kSansAliases)
      if (strcasecmp(face.c_str(), alias) == 0) return kSansFamily;
    return face;
  }

  // Tries the matched file first, then the DejaVu file of the same weight; null when neither
  // opens. The caller owns the result.
  FT_Face OpenFace(const std::string& family, bool bold) const {
    if (!library_) return nullptr;
    FontFile file = Match(family, bold);
    FT_Face face = nullptr;
    if (!file.path.empty() && FT_New_Face(library_, file.path.c_str(), file.index, &face) == 0) return face;
    if (FT_New_Face(library_, kSansFiles[bold ? 1 : 0], 0, &face) == 0) return face;
    return nullptr;
  }

  // fontconfig's match for a family; DejaVu Sans when it offers nothing.
  FontFile Match(const std::string& family, bool bold) const {
    FontFile file;
    if (!config_) return file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // Upright even for italic fonts, because Render makes the slant itself; an italic file would
    // be slanted twice.
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config_, pattern, &result);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // The string belongs to match, so it is copied before the pattern is destroyed.
      file.path = reinterpret_cast<const char*>(path);
      FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
  }

  FT_Library library_ = nullptr;
  FcConfig* config_ = nullptr;
  mutable std::mutex mutex_;
  // Entries are never removed, so a face handed out once stays open as long as the engine.
  mutable std::map<std::string, std::shared_ptr<const FontFace>> faces_;
};

}  // namespace

const FontEngine& FreeTypeFonts() {
  static const FreeTypeEngine* engine = new FreeTypeEngine();  // never destroyed: faces may outlive statics
  return *engine;
}

}  // namespace gfx
