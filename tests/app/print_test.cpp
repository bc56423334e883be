#include <gtest/gtest.h>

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
    for (auto& s : sheets) {
        EXPECT_EQ(s.image.cols, pagelens::kSheetWidth);
        EXPECT_EQ(s.image.rows, pagelens::kSheetHeight);
    }
    auto redArea = [](const cv::Mat& m) {
        cv::Mat mask;
        cv::inRange(m, cv::Scalar(0, 0, 150), cv::Scalar(60, 60, 255), mask);
        return cv::countNonZero(mask);
    };
    // Six cards fill six times the area of the one card on the second sheet; the page fills the width.
    EXPECT_NEAR(static_cast<double>(redArea(sheets[0].image)) / redArea(sheets[1].image), 6.0, 0.05);
    cv::Mat blue;
    cv::inRange(sheets[2].image, cv::Scalar(150, 0, 0), cv::Scalar(255, 60, 60), blue);
    cv::Rect box = cv::boundingRect(blue);
    EXPECT_GT(box.width, pagelens::kSheetWidth * 8 / 10);
}

TEST(PrintSheets, PdfOffsetsPointAtTheirObjects) {
    std::vector<std::vector<unsigned char>> jpegs(2);
    cv::imencode(".jpg", cv::Mat(40, 30, CV_8UC3, cv::Scalar(1, 2, 3)), jpegs[0]);
    cv::imencode(".jpg", cv::Mat(40, 30, CV_8UC3, cv::Scalar(4, 5, 6)), jpegs[1]);
    const std::string path = pltest::tempDir("print_pdf") + "/out.pdf";
    ASSERT_TRUE(pagelens::writeJpegPdf(path, jpegs, {{30, 40}, {30, 40}}));
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    ASSERT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);

    const size_t start = std::stoul(pdf.substr(pdf.rfind("startxref") + 10));
    ASSERT_EQ(pdf.compare(start, 4, "xref"), 0);
    std::istringstream xref(pdf.substr(start));
    std::string word;
    int first = 0, count = 0;
    xref >> word >> first >> count;
    ASSERT_EQ(count, 2 + 2 * 3 + 1);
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
