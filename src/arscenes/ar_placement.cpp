/*
 * Turns a found pattern's pose into a world matrix by a chain of products, either for the AR
 * object or for the AR camera. placeAR gets the matrix from arPlacement, which records both pose
 * and result in the camera model, and writes it to the one transform that moves.
 */
#include "arscenes/ar_placement.h"

#include <cmath>

#include "platform/media/matrix_bridge.h"

namespace pl {

Mat4 objectPlacementMatrix(const Mat4& arCameraLocalToWorld, const CameraModel& model, const cv::Matx44f& pose) {
    return arCameraLocalToWorld * toMat4(model.invertYM) * toMat4(pose) * toMat4(model.invertZM);
}

// The object's chain solved for the camera: factors in reverse order, the pose inverted, each flip
// being its own inverse.
Mat4 cameraPlacementMatrix(const Mat4& arObjectLocalToWorld, const CameraModel& model, const cv::Matx44f& pose) {
    return arObjectLocalToWorld * toMat4(model.invertZM) * toMat4(pose).inverse() * toMat4(model.invertYM);
}

// With halfHeight 240 and focal length 240 this is 2 x atan(1), 90 degrees. An empty matrix counts
// as focal length 1.
float fieldOfViewShowing(float halfHeight, const CameraModel& model) {
    const double focal = model.camMatrix.empty() ? 1.0 : model.camMatrix.at<double>(1, 1);
    return float(2.0 * std::atan(double(halfHeight) / focal) * 180.0 / CV_PI);
}

Mat4 arPlacement(CameraModel& model, const PatternTrackingInfo& info, const Transform& arCamera,
                 const Transform& arObject, bool shouldMoveARCamera) {
    model.transformationM = info.pose3d;
    const Mat4 arm = shouldMoveARCamera
                         ? cameraPlacementMatrix(arObject.localToWorldMatrix(), model, model.transformationM)
                         : objectPlacementMatrix(arCamera.localToWorldMatrix(), model, model.transformationM);
    model.ARM = toMatx(arm);
    return arm;
}

void placeAR(CameraModel& model, const PatternTrackingInfo& info, Transform& arCamera, Transform& arObject,
             bool shouldMoveARCamera) {
    const Mat4 arm = arPlacement(model, info, arCamera, arObject, shouldMoveARCamera);
    setTransformFromMatrix(shouldMoveARCamera ? arCamera : arObject, arm);
}

}  // namespace pl
