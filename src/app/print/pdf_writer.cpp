/*
 * Turns laid-out sheets into one PDF, building the whole file in memory and writing it to disk in
 * a single last step. PdfBuilder numbers the objects and notes the byte offset of each, which
 * finish() turns into the cross-reference table. writeSheetsPdf reserves ids first, so that
 * objects can point at others written later, then adds for each sheet its pictures, its drawing
 * commands and its page. Sheet positions are pixels from the top left, while PDF wants points from
 * the bottom left, so each coordinate is scaled and each y is flipped.
 */
#include "app/print/pdf_writer.h"

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "platform/devices/atomic_file.h"

namespace pagelens {

namespace {

// A4 in PDF points.
constexpr const char* kPageWidth = "595.28";
constexpr const char* kPageHeight = "841.89";

// Each id from reserve() must be written once, by object() or stream(), before finish(); otherwise
// its offset stays 0 and the table points at the file's header.
class PdfBuilder {
public:
    // The bytes above 127 in the second line mark the file as binary for programs that would
    // otherwise take it for text.
    PdfBuilder() { out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }
    int reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }
    void object(int id, const std::string& body) {
        begin(id);
        out_ += body;
        out_ += "\nendobj\n";
    }
    void stream(int id, const std::string& dict, const std::string& data) {
        begin(id);
        // The dictionary must end in ">>": its last two characters are cut off and put back after
        // the length. With 120 bytes of data "<< >>" becomes "<<  /Length 120 >>".
        out_ += dict.substr(0, dict.size() - 2) + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }
    std::string finish(int root) {
        // Taken before the table is appended, because startxref has to name the byte where the
        // table begins.
        const size_t xref = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        char line[32];
        for (size_t off : offsets_) {
            // An entry must be exactly 20 bytes, the space before the newline included, since
            // readers find an entry by multiplying its number.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out_ += line;
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
                " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        // Moves the text out, so the builder is spent after this call.
        return std::move(out_);
    }

private:
    void begin(int id) {
        // Ids count from 1 and the vector from 0. The offset is noted before the object's first
        // byte is appended.
        offsets_[id - 1] = out_.size();
        out_ += std::to_string(id) + " 0 obj\n";
    }
    std::string out_;
    std::vector<size_t> offsets_;
};

// A4 in points from 300 dpi sheet pixels.
constexpr double kPointsPerPixel = 72.0 / 300.0;
// The same height as kPageHeight, there as text for the MediaBox and here for the arithmetic; the
// two must change together.
constexpr double kPageHeightPoints = 841.89;

std::string number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// A PDF literal string: ASCII only, its delimiters escaped.
std::string pdfText(const std::string& text) {
    std::string out = "(";
    for (unsigned char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        // Works byte by byte, so a two-byte UTF-8 letter comes out as two question marks.
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return out + ")";
}

}  // namespace

bool writeSheetsPdf(const std::string& path, const std::vector<Sheet>& sheets, int quality) {
    if (sheets.empty()) return false;
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    // Reserved before the sheets because each page names it as parent, but written after them,
    // when the list of kids is complete.
    const int pages = pdf.reserve();
    const int font = pdf.reserve();
    pdf.object(font, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
    std::vector<unsigned char> jpeg;
    for (const Sheet& sheet : sheets) {
        const int page = pdf.reserve(), content = pdf.reserve();
        kids += std::to_string(page) + " 0 R ";
        std::string draw, images;
        for (size_t i = 0; i < sheet.placements.size(); ++i) {
            const Placement& p = sheet.placements[i];
            const cv::Mat& pic = p.item->picture;
            // Leaving here loses nothing on disk, as the file is not touched before the last line.
            if (!cv::imencode(".jpg", pic, jpeg, {cv::IMWRITE_JPEG_QUALITY, quality})) return false;
            const int image = pdf.reserve();
            pdf.stream(image,
                       "<< /Type /XObject /Subtype /Image /Width " + std::to_string(pic.cols) + " /Height " +
                           std::to_string(pic.rows) +
                           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true /Filter /DCTDecode >>",
                       std::string(jpeg.begin(), jpeg.end()));
            // Names start again at /Im0 on each page; they cannot clash because each page has its
            // own resources.
            const std::string name = "/Im" + std::to_string(i);
            images += name + " " + std::to_string(image) + " 0 R ";
            const double x = p.at.x * kPointsPerPixel, w = p.at.width * kPointsPerPixel,
                         h = p.at.height * kPointsPerPixel;
            // The picture's bottom edge, measured from the page's foot: top 177 and height 1000
            // give 841.89 - 1177 * 0.24 = 559.41 points.
            const double y = kPageHeightPoints - (p.at.y + p.at.height) * kPointsPerPixel;
            // PDF draws an image into a 1 x 1 square, so the matrix carries its size and position.
            // q and Q keep that matrix from reaching the cut line and caption.
            draw +=
                "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) + " cm " + name + " Do Q\n";
            if (p.cutLine) {
                const cv::Rect c = cutLineOf(p.at);
                draw += "q 0.67 0.67 0.67 RG 0.5 w " + number(c.x * kPointsPerPixel) + " " +
                        number(kPageHeightPoints - (c.y + c.height) * kPointsPerPixel) + " " +
                        number(c.width * kPointsPerPixel) + " " + number(c.height * kPointsPerPixel) + " re S Q\n";
            }
            draw += "BT 0.35 0.35 0.35 rg /F1 " + number(kCaptionPixels * kPointsPerPixel) + " Tf " +
                    number(p.captionAt.x * kPointsPerPixel) + " " +
                    number(kPageHeightPoints - p.captionAt.y * kPointsPerPixel) + " Td " + pdfText(p.item->caption) +
                    " Tj ET\n";
        }
        pdf.stream(content, "<< >>", draw);
        pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + kPageWidth + " " +
                             kPageHeight + "] /Resources << /XObject << " + images + ">> /Font << /F1 " +
                             std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
    }
    pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sheets.size()) + " >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pl::writeFileAtomically(path, pdf.finish(catalog));
}

}  // namespace pagelens
