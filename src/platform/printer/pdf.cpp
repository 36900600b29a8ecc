/*
 * Builds a PDF 1.4 file in memory. Drawing calls append content-stream operators to the current
 * page. Fonts are loaded lazily per face and record every character they draw. bytes() assembles
 * everything at the end into numbered objects, making each face used a subset TrueType font
 * wrapped as a Type0 and CIDFontType2 pair with a ToUnicode map, and placing all fonts and
 * pictures in one resource dictionary that every page shares. save() writes what bytes() returns.
 */
#include "platform/printer/pdf.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/text/cp852.h"

namespace platform::printer {

namespace {

// Numbers as PDF wants them: no exponent, no locale, at most three decimals.
std::string num(double v) {
    // Non-finite values become 0 so "nan" or "inf" never reaches the file. Rounding to thousandths
    // before fixed formatting gives the shortest digits: 12.34567 prints as 12.346 and 3.0 as 3.
    if (!std::isfinite(v)) v = 0;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 1000) / 1000, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    // A tiny negative such as -0.0001 rounds to -0.0, which to_chars prints as "-0".
    if (s == "-0") s = "0";
    return s;
}

// Four uppercase hex digits of the low 16 bits, for example 0x1F3 gives "01F3". Higher bits are
// dropped.
std::string hex4(unsigned v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4) s[i] = digits[v & 15];
    return s;
}

// An information-dictionary string: plain when it is printable ASCII, else UTF-16 with a mark.
std::string info_string(std::string_view utf8) {
    bool ascii = true;
    // Every byte of a multibyte UTF-8 sequence fails this test, so any non-ASCII text takes the
    // UTF-16 branch.
    for (char c : utf8) ascii = ascii && c >= 0x20 && c < 0x7F;
    if (ascii) {
        std::string out = "(";
        for (char c : utf8) {
            // Parentheses and backslash delimit and escape PDF literal strings, so they get a
            // backslash.
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    std::string out = "<FEFF";
    // The loop has no increment; i is advanced only by decode_utf8.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = text::detail::decode_utf8(utf8, i);
        // Characters above U+FFFF become a surrogate pair. For example, U+1F600 leaves 0xF600,
        // giving D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            out += hex4(0xD800 + (cp >> 10)) + hex4(0xDC00 + (cp & 0x3FF));
        } else {
            out += hex4(cp);
        }
    }
    return out + ">";
}

// /Length is the size of the stored, possibly compressed, body. dict_extra is appended right after
// the Length or Filter entry, so it must start with a space.
std::string stream(std::string_view dict_extra, std::string_view data, bool compress = true) {
    std::string body = compress ? deflate(data) : std::string(data);
    std::string out = "<< /Length " + std::to_string(body.size());
    if (compress) out += " /Filter /FlateDecode";
    out += dict_extra;
    out += " >>\nstream\n";
    out += body;
    out += "\nendstream";
    return out;
}

// Resource names of the faces in the shared /Font dictionary. text() writes them and bytes()
// defines them, so both must agree. The return after the switch covers an out-of-range enum value.
const char* font_resource(PdfFont f) {
    switch (f) {
        case PdfFont::Regular: return "FR";
        case PdfFont::Bold: return "FB";
        case PdfFont::Oblique: return "FI";
        case PdfFont::BoldOblique: return "FZ";
    }
    return "FR";
}

}  // namespace

std::string deflate(std::string_view data) {
    // compressBound sizes the buffer for the worst case. compress2 sets size to the real
    // compressed length, and the string is trimmed to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 6) != Z_OK)
        throw PdfError("compression failed");
    out.resize(size);
    return out;
}

FontFiles FontFiles::standard() {
    const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    return {dir / "DejaVuSansMono.ttf", dir / "DejaVuSansMono-Bold.ttf", dir / "DejaVuSansMono-Oblique.ttf",
            dir / "DejaVuSansMono-BoldOblique.ttf"};
}

// One loaded face plus the characters it has drawn. glyphs caches lookups, and chars maps back
// from glyph to character; bytes() uses chars for both the subset and the ToUnicode map.
struct PdfDocument::Font {
    TrueTypeFont ttf;
    std::map<char32_t, std::uint16_t> glyphs;  // characters drawn so far
    std::map<std::uint16_t, char32_t> chars;   // and back, for text extraction

    std::uint16_t glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        std::uint16_t g = ttf.glyph(c);
        glyphs[c] = g;
        // A glyph 0 result is cached but kept out of chars, so it gets no Unicode mapping. When
        // two characters share a glyph, emplace keeps the first.
        if (g != 0) chars.emplace(g, c);
        return g;
    }
};

PdfDocument::PdfDocument(FontFiles fonts) : files_(std::move(fonts)) {}
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

PdfDocument::Font& PdfDocument::font(PdfFont f) {
    // operator[] creates an empty slot, so every failure path below erases it again. Otherwise
    // bytes() would later dereference a null font.
    auto& slot = fonts_[f];
    if (!slot) {
        const std::filesystem::path& file = f == PdfFont::Regular ? files_.regular
                                            : f == PdfFont::Bold  ? files_.bold
                                            : f == PdfFont::Oblique ? files_.oblique
                                                                    : files_.bold_oblique;
        try {
            slot = std::make_unique<Font>(Font{TrueTypeFont::load(file), {}, {}});
        } catch (const FontError& e) {
            // A missing variant (its package not installed) costs the emphasis, not the printout.
            if (f == PdfFont::Regular) {
                fonts_.erase(f);
                throw;
            }
            try {
                // The regular file is loaded again as a separate Font for this face, so the face
                // keeps its own resource name and glyph tables.
                slot = std::make_unique<Font>(Font{TrueTypeFont::load(files_.regular), {}, {}});
            } catch (...) {
                fonts_.erase(f);
                throw;
            }
            font_notes_.push_back(std::string(e.what()) + "; the regular face stands in");
        } catch (...) {
            fonts_.erase(f);
            throw;
        }
    }
    return *slot;
}

PdfDocument::Page& PdfDocument::page() {
    // Drawing before any add_page starts an A4 page implicitly.
    if (pages_.empty()) add_page();
    return pages_.back();
}

void PdfDocument::add_page(double width, double height) { pages_.push_back(Page{width, height, {}}); }

void PdfDocument::text(double x, double y, PdfFont f, double size, std::u32string_view text, double stretch) {
    Font& fo = font(f);
    Page& p = page();
    std::string hex;
    // Each character is written as its glyph number in four hex digits. This matches the
    // Identity-H encoding and the Identity CIDToGIDMap declared in bytes().
    for (char32_t c : text) hex += hex4(fo.glyph(c));
    // BT and ET bracket each call, so no text state carries over between calls. Tf sets face and
    // size, Tz the horizontal scale in per cent, and Td the position.
    p.content += "BT /" + std::string(font_resource(f)) + " " + num(size) + " Tf " + num(stretch) + " Tz " + num(x) +
                 " " + num(y) + " Td <" + hex + "> Tj ET\n";
}

void PdfDocument::text_852(double x, double y, PdfFont f, double size, std::string_view cp852, double stretch) {
    std::u32string u;
    // The cast to unsigned char keeps bytes above 127 from becoming negative before they are
    // mapped to Unicode.
    for (char c : cp852) u += text::to_unicode(static_cast<unsigned char>(c));
    text(x, y, f, size, u, stretch);
}

double PdfDocument::char_width(PdfFont f, double size) {
    TrueTypeFont& t = font(f).ttf;
    // The width of M stands for every character because the font is monospaced. Advances are in
    // thousandths of the size, so an advance of 602 at 10 points gives 6.02.
    return t.advance(t.glyph(U'M')) * size / 1000.0;
}

void PdfDocument::line(double x1, double y1, double x2, double y2, double width) {
    // q and Q save and restore the graphics state, so the line width does not leak into later
    // drawing.
    page().content += "q " + num(width) + " w " + num(x1) + " " + num(y1) + " m " + num(x2) + " " + num(y2) + " l S Q\n";
}

void PdfDocument::rectangle(double x, double y, double w, double h, double line_width, bool fill) {
    page().content += "q " + num(line_width) + " w " + num(x) + " " + num(y) + " " + num(w) + " " + num(h) +
                      (fill ? " re f Q\n" : " re S Q\n");
}

void PdfDocument::picture_rgb(double x, double y, double w, double h, int px, int py, std::string_view rgb) {
    // For example, 4 by 2 pixels need exactly 24 bytes. Sizes of 0 or less are refused before the
    // multiplication.
    if (px <= 0 || py <= 0 || rgb.size() != static_cast<std::size_t>(px) * static_cast<std::size_t>(py) * 3)
        throw PdfError("picture data does not match its size");
    pictures_.push_back(Picture{px, py, std::string(rgb)});
    // The cm matrix scales the unit image square to w by h and moves it to (x, y). /ImN uses the
    // picture's 1-based position in pictures_, and bytes() repeats that name in the /XObject
    // dictionary.
    page().content += "q " + num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(y) + " cm /Im" +
                      std::to_string(pictures_.size()) + " Do Q\n";
}

std::string PdfDocument::bytes() const {
    std::vector<std::string> objects;  // object n is objects[n - 1]
    auto reserve = [&] {
        objects.emplace_back();
        return objects.size();
    };
    auto ref = [](std::size_t n) { return std::to_string(n) + " 0 R"; };

    // reserve() hands out object numbers before their contents exist, so objects can refer to each
    // other in any order. The catalog, page tree, info and resources get numbers 1 to 4.
    std::size_t catalog = reserve(), tree = reserve(), info = reserve(), resources = reserve();

    std::string font_dict;
    for (const auto& [which, f] : fonts_) {
        const TrueTypeFont& t = f->ttf;
        // Five objects per face: the font program, the descriptor, the CID font, the ToUnicode
        // stream, and the Type0 font that the pages refer to.
        std::size_t file = reserve(), descriptor = reserve(), cid = reserve(), to_unicode = reserve(), type0 = reserve();
        std::set<std::uint16_t> used;
        // used holds only glyphs with a recorded character, so glyph 0 is not among them.
        for (const auto& [g, c] : f->chars) used.insert(g);
        std::string program = t.subset(used);
        // /Length1 carries the uncompressed program size that embedded TrueType programs need,
        // while stream() sets /Length to the compressed one.
        objects[file - 1] = stream(" /Length1 " + std::to_string(program.size()), program);
        // A subset is named with a tag of six capitals derived from what it holds.
        std::uint32_t h = 2166136261u;
        // The same set of glyphs always yields the same tag, so repeated output names the subset
        // the same way.
        for (std::uint16_t g : used) h = (h ^ g) * 16777619u;
        std::string base = "AAAAAA+" + t.name();
        // The six A's are overwritten by the hash's base-26 digits, least significant first.
        for (int i = 0; i < 6; ++i, h /= 26) base[static_cast<std::size_t>(i)] = static_cast<char>('A' + h % 26);
        // 32 is set in every case; 1 is added for fixed pitch and 64 for a nonzero italic angle,
        // the PDF descriptor's nonsymbolic, fixed-pitch and italic bits.
        int flags = 32 | (t.fixed_pitch() ? 1 : 0) | (t.italic_angle() != 0 ? 64 : 0);
        objects[descriptor - 1] = "<< /Type /FontDescriptor /FontName /" + base + " /Flags " + std::to_string(flags) +
                                  " /FontBBox [" + std::to_string(t.bbox(0)) + " " + std::to_string(t.bbox(1)) + " " +
                                  std::to_string(t.bbox(2)) + " " + std::to_string(t.bbox(3)) + "] /ItalicAngle " +
                                  num(t.italic_angle()) + " /Ascent " + std::to_string(t.ascent()) + " /Descent " +
                                  std::to_string(t.descent()) + " /CapHeight " + std::to_string(t.cap_height()) +
                                  " /StemV 80 /FontFile2 " + ref(file) + " >>";
        std::string widths;
        // Widths are listed only for glyphs drawn, one [w] per glyph number. /DW, the advance of
        // glyph 0, covers the rest.
        for (const auto& [g, c] : f->chars) widths += std::to_string(g) + " [" + std::to_string(t.advance(g)) + "] ";
        objects[cid - 1] = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                           ref(descriptor) + " /DW " + std::to_string(t.advance(0)) + " /W [" + widths +
                           "] /CIDToGIDMap /Identity >>";
        std::string cmap =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<std::uint16_t, char32_t>> pairs(f->chars.begin(), f->chars.end());
        // Mappings go in blocks of at most 100, the most one bfchar section may hold. For example,
        // 250 pairs give blocks of 100, 100 and 50.
        for (std::size_t i = 0; i < pairs.size(); i += 100) {
            std::size_t n = std::min<std::size_t>(100, pairs.size() - i);
            cmap += std::to_string(n) + " beginbfchar\n";
            for (std::size_t k = i; k < i + n; ++k) {
                char32_t c = pairs[k].second;
                // Same surrogate-pair split as info_string.
                std::string u = c > 0xFFFF ? hex4(0xD800 + ((c - 0x10000) >> 10)) + hex4(0xDC00 + ((c - 0x10000) & 0x3FF))
                                           : hex4(c);
                cmap += "<" + hex4(pairs[k].first) + "> <" + u + ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        objects[to_unicode - 1] = stream("", cmap);
        objects[type0 - 1] = "<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                             " /Encoding /Identity-H /DescendantFonts [" + ref(cid) + "] /ToUnicode " + ref(to_unicode) +
                             " >>";
        font_dict += "/" + std::string(font_resource(which)) + " " + ref(type0) + " ";
    }

    std::string picture_dict;
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const Picture& p = pictures_[i];
        std::size_t n = reserve();
        objects[n - 1] = stream(" /Type /XObject /Subtype /Image /Width " + std::to_string(p.px) + " /Height " +
                                    std::to_string(p.py) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                                p.rgb);
        picture_dict += "/Im" + std::to_string(i + 1) + " " + ref(n) + " ";
    }
    objects[resources - 1] = "<< /ProcSet [/PDF /Text /ImageC] /Font << " + font_dict + ">> /XObject << " +
                             picture_dict + ">> >>";

    // The pages are copied because bytes() is const, so a document with no pages still yields one
    // empty A4 page without changing the object.
    std::vector<Page> pages = pages_;
    if (pages.empty()) pages.push_back(Page{kA4Width, kA4Height, {}});
    std::string kids;
    for (const Page& p : pages) {
        std::size_t content = reserve(), page = reserve();
        objects[content - 1] = stream("", p.content);
        objects[page - 1] = "<< /Type /Page /Parent " + ref(tree) + " /MediaBox [0 0 " + num(p.width) + " " +
                            num(p.height) + "] /Resources " + ref(resources) + " /Contents " + ref(content) + " >>";
        kids += ref(page) + " ";
    }
    objects[catalog - 1] = "<< /Type /Catalog /Pages " + ref(tree) + " >>";
    objects[tree - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
    std::string inf = "<<";
    auto entry = [&](const char* key, const std::string& v) {
        // Empty fields are left out of the info dictionary.
        if (!v.empty()) inf += std::string(" /") + key + " " + info_string(v);
    };
    entry("Title", info_.title);
    entry("Author", info_.author);
    entry("Creator", info_.creator);
    entry("Producer", info_.producer);
    entry("CreationDate", info_.creation_date);
    objects[info - 1] = inf + " >>";

    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is taken just before it is written, for the cross-reference
        // table.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    std::size_t xref = out.size();
    // Entry 0 is the free-list head, so the count is the object count plus one. Every entry is
    // exactly 20 bytes, with offsets padded to ten digits.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t o : offsets) {
        std::string n = std::to_string(o);
        out += std::string(10 - n.size(), '0') + n + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root " + ref(catalog) + " /Info " + ref(info) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

void PdfDocument::save(const std::filesystem::path& file) const {
    // The whole file is built before the target is opened, so a failure in bytes() leaves the
    // target untouched.
    std::string data = bytes();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw PdfError("cannot create " + file.string());
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    // This second check catches errors from the write or the close.
    if (!out) throw PdfError("cannot write " + file.string());
}

}  // namespace platform::printer
