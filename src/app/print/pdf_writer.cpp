#include "app/print/pdf_writer.h"

#include <cstdio>
#include <string>

#include "platform/devices/atomic_file.h"

namespace pagelens {

namespace {

// A4 in PDF points.
constexpr const char* kPageWidth = "595.28";
constexpr const char* kPageHeight = "841.89";

class PdfBuilder {
public:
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
        out_ += dict.substr(0, dict.size() - 2) + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }
    std::string finish(int root) {
        const size_t xref = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        char line[32];
        for (size_t off : offsets_) {
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
            out_ += line;
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
                " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return std::move(out_);
    }

private:
    void begin(int id) {
        offsets_[id - 1] = out_.size();
        out_ += std::to_string(id) + " 0 obj\n";
    }
    std::string out_;
    std::vector<size_t> offsets_;
};

}  // namespace

bool writeJpegPdf(const std::string& path, const std::vector<std::vector<unsigned char>>& jpegs,
                  const std::vector<std::pair<int, int>>& sizes) {
    if (jpegs.empty() || jpegs.size() != sizes.size()) return false;
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pages = pdf.reserve();
    std::string kids;
    for (size_t i = 0; i < jpegs.size(); ++i) {
        const int page = pdf.reserve(), content = pdf.reserve(), image = pdf.reserve();
        kids += std::to_string(page) + " 0 R ";
        pdf.stream(image,
                   "<< /Type /XObject /Subtype /Image /Width " + std::to_string(sizes[i].first) + " /Height " +
                       std::to_string(sizes[i].second) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>",
                   std::string(jpegs[i].begin(), jpegs[i].end()));
        pdf.stream(content, "<< >>",
                   std::string("q ") + kPageWidth + " 0 0 " + kPageHeight + " 0 0 cm /Im0 Do Q");
        pdf.object(page, "<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 " + kPageWidth +
                             " " + kPageHeight + "] /Resources << /XObject << /Im0 " + std::to_string(image) +
                             " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
    }
    pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(jpegs.size()) + " >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return pl::writeFileAtomically(path, pdf.finish(catalog));
}

}  // namespace pagelens
