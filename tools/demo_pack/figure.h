#pragma once
// The colouring page's drawing made into a figure: its outline inflated into a rounded solid
// that stands on the page at the drawing's foot, leaning back a little so a camera in front of
// the page sees its face. Every vertex takes its texture coordinates from the page pixel it came
// from, so whatever the child colours there shows on the figure.
#include <opencv2/core.hpp>
#include <string>

namespace demo {

struct FigureOptions {
    float leanDegrees = 40;  // back from upright, towards the top of the page
    float puff = 0.45f;      // half-thickness at the middle, as a share of the widest inner radius
    float sink = 8;          // page pixels of the figure below the page, cut off flat
    int spacing = 6;         // page pixels between the inner vertices
};

// `silhouette`: the page-sized 8-bit mask of the drawing (non-zero inside). Writes an OBJ in the
// page's model space (x across the page, -0.5 to 0.5; y up off it; z up the page, height /
// width of the page each side) and returns the number of triangles, 0 when the mask is empty.
int writeFigureObj(const std::string& objFile, const std::string& materialFile, const cv::Mat& silhouette,
                   const FigureOptions& options = {});

}  // namespace demo
