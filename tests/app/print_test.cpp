#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <regex>
#include <sstream>

#include "app/print/pdf_writer.h"
#include "app/print/print_sheets.h"
#include "support/paths.h"

namespace {

using pagelens::Printable;

Printable item(const std::string& caption, bool card, cv::Scalar colour) {
    return {caption, cv::Mat(320, 448, CV_8UC3, colour), card};
}

TEST(PrintSheets, SixCardsASheetAndOnePageASheet) {
    std::vector<Printable> items;
    for (int i = 1; i <= 7; ++i) items.push_back(item("Step 1 Unit " + std::to_string(i) + " card", true, {0, 0, 200}));
    items.push_back(item("Step 1 Unit 1 reading page 1", false, {200, 0, 0}));
    items.push_back(item("Step 1 Unit 8 card", true, {0, 0, 200}));

    auto sheets = pagelens::layOutSheets(items);
    ASSERT_EQ(sheets.size(), 4u) << "a card after a page starts a new sheet";
    EXPECT_EQ(sheets[0].name, "001_cards");
    EXPECT_EQ(sheets[2].name, "003_step1_unit1_reading_page1");
    std::vector<cv::Mat> images;
    for (auto& s : sheets) {
        images.push_back(pagelens::renderSheet(s));
        EXPECT_EQ(images.back().cols, pagelens::kSheetWidth);
        EXPECT_EQ(images.back().rows, pagelens::kSheetHeight);
    }
    auto redArea = [](const cv::Mat& m) {
        cv::Mat mask;
        cv::inRange(m, cv::Scalar(0, 0, 150), cv::Scalar(60, 60, 255), mask);
        return cv::countNonZero(mask);
    };
    // Six cards fill six times the area of the one card on the second sheet; the page fills the width.
    EXPECT_NEAR(static_cast<double>(redArea(images[0])) / redArea(images[1]), 6.0, 0.05);
    cv::Mat blue;
    cv::inRange(images[2], cv::Scalar(150, 0, 0), cv::Scalar(255, 60, 60), blue);
    cv::Rect box = cv::boundingRect(blue);
    EXPECT_GT(box.width, pagelens::kSheetWidth * 8 / 10);
}

// Each picture goes in once at its own size, as JPEG, with its caption as text.
TEST(PrintSheets, PdfOffsetsPointAtTheirObjects) {
    std::vector<Printable> items{item("Step 1 Unit 1 card", true, {1, 2, 3}),
                                 item("Step 1 Unit 2 card", true, {4, 5, 6}),
                                 item("Step 1 Unit 1 reading page (1)", false, {7, 8, 9})};
    const auto sheets = pagelens::layOutSheets(items);
    ASSERT_EQ(sheets.size(), 2u);
    const std::string path = pltest::tempDir("print_pdf") + "/out.pdf";
    ASSERT_TRUE(pagelens::writeSheetsPdf(path, sheets, 90));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("/Width 448 /Height 320"), std::string::npos) << "the picture at its own size";
    EXPECT_NE(pdf.find("(Step 1 Unit 1 reading page \\(1\\)) Tj"), std::string::npos);

    const size_t start = std::stoul(pdf.substr(pdf.rfind("startxref") + 10));
    ASSERT_EQ(pdf.compare(start, 4, "xref"), 0);
    std::istringstream xref(pdf.substr(start));
    std::string word;
    int first = 0, count = 0;
    xref >> word >> first >> count;
    ASSERT_EQ(count, 3 + 2 * 2 + 3 + 1);  // catalog, pages, font; page and content each; a picture each
    std::string line;
    std::getline(xref, line);
    std::getline(xref, line);  // the free entry
    for (int id = 1; id < count; ++id) {
        std::getline(xref, line);
        const size_t off = std::stoul(line.substr(0, 10));
        EXPECT_EQ(pdf.compare(off, std::to_string(id).size() + 6, std::to_string(id) + " 0 obj"), 0) << "object " << id;
    }
}

}  // namespace

namespace {

int runPagelens(const std::string& args) {
    std::string cmd = "'";
    cmd += pltest::binaryDir() + "/pagelens' " + args + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t filesIn(const std::string& dir, const std::string& ending) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ending;
    return n;
}

}  // namespace

// The demo pack prints to a PDF a home printer takes; PNG sheets only on request; a choice of
// units and kinds prints just those; a choice it cannot read is refused with exit code 2.
TEST(PrintCommand, SmallPdfAndAChoiceOfWhatToPrint) {
    const std::string all = pltest::tempDir("print_all");
    ASSERT_EQ(runPagelens("print '" + all + "'"), 0);
    EXPECT_EQ(filesIn(all, ".png"), 0u);
    EXPECT_LT(std::filesystem::file_size(all + "/pagelens-print.pdf"), 25u * 1000 * 1000);

    const std::string some = pltest::tempDir("print_some");
    ASSERT_EQ(runPagelens("print '" + some + "' --units S1U03,S2U01 --kinds reading,colouring --png"), 0);
    // Step 1 unit 3 has four reading pages, step 2 unit 1 two; one colouring page each.
    EXPECT_EQ(filesIn(some, ".png"), 4u + 2u + 2u);
    EXPECT_TRUE(std::filesystem::exists(some + "/003_step1_unit3_reading_page3.png"));

    pagelens::PrintSelection sel;
    std::string error;
    EXPECT_FALSE(pagelens::parsePrintSelection("S1U11", "", sel, error));
    EXPECT_FALSE(pagelens::parsePrintSelection("", "card", sel, error));
    EXPECT_EQ(runPagelens("print '" + some + "' --units S4"), 2);
}
