#pragma once
// ORB keypoints and descriptors computed by our own code with results identical to OpenCV 4.6's
// ORB (the same keypoints in the same order, field by field, and the same descriptors bit for
// bit) for any number of features and every other parameter at OpenCV's default. The pyramid levels are
// independent until the final merge and run on OpenCV's thread pool, with the same results at
// any thread count. Any other parameter set, a mask, given keypoints or a picture that is not
// 8-bit grey go to OpenCV's own ORB.
#include <opencv2/features2d.hpp>
#include <vector>

#include "recognition/bilinear_resize.h"

namespace pl {

class ExactOrb : public cv::ORB {
public:
    // OpenCV's ORB defaults with `nfeatures` features.
    explicit ExactOrb(int nfeatures = 500);
    static cv::Ptr<ExactOrb> create(int nfeatures = 500) { return cv::makePtr<ExactOrb>(nfeatures); }

    // True when our own code computes the features with the current parameters.
    bool computesItself() const;
    // Off: the portable code even where the processor has vector instructions (tests compare
    // both). Returns the setting before.
    static bool useVectorCode(bool on);

    void detectAndCompute(cv::InputArray image, cv::InputArray mask, std::vector<cv::KeyPoint>& keypoints,
                          cv::OutputArray descriptors, bool useProvidedKeypoints = false) override;

    int descriptorSize() const override { return orb_->descriptorSize(); }
    int descriptorType() const override { return orb_->descriptorType(); }
    int defaultNorm() const override { return orb_->defaultNorm(); }
    cv::String getDefaultName() const override { return orb_->getDefaultName(); }

    void setMaxFeatures(int v) override { orb_->setMaxFeatures(v); }
    int getMaxFeatures() const override { return orb_->getMaxFeatures(); }
    void setScaleFactor(double v) override { orb_->setScaleFactor(v); }
    double getScaleFactor() const override { return orb_->getScaleFactor(); }
    void setNLevels(int v) override { orb_->setNLevels(v); }
    int getNLevels() const override { return orb_->getNLevels(); }
    void setEdgeThreshold(int v) override { orb_->setEdgeThreshold(v); }
    int getEdgeThreshold() const override { return orb_->getEdgeThreshold(); }
    void setFirstLevel(int v) override { orb_->setFirstLevel(v); }
    int getFirstLevel() const override { return orb_->getFirstLevel(); }
    void setWTA_K(int v) override { orb_->setWTA_K(v); }
    int getWTA_K() const override { return orb_->getWTA_K(); }
    void setScoreType(cv::ORB::ScoreType v) override { orb_->setScoreType(v); }
    cv::ORB::ScoreType getScoreType() const override { return orb_->getScoreType(); }
    void setPatchSize(int v) override { orb_->setPatchSize(v); }
    int getPatchSize() const override { return orb_->getPatchSize(); }
    void setFastThreshold(int v) override { orb_->setFastThreshold(v); }
    int getFastThreshold() const override { return orb_->getFastThreshold(); }

    struct Level {
        cv::Mat bordered;  // the level's picture with a reflected border (blurred in place later)
        cv::Mat picture;   // the level's picture inside `bordered`
        cv::Mat scores;    // FAST scores, 0 where no corner
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
        float scale = 1;
        int wanted = 0;
        BilinearResize fromAbove;  // the web build's vector resize, its tables kept
    };

private:
    void buildPyramid(const cv::Mat& image);
    void processLevel(Level& level, int index, bool describe) const;

    cv::Ptr<cv::ORB> orb_;  // parameters, and the computation when ours does not apply
    std::vector<Level> levels_;
};

}  // namespace pl
