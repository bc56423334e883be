#pragma once
// Puts the AR content where the found pattern is: either the AR object in front of the AR
// camera, or the AR camera behind a fixed AR object. The pose's OpenCV axes (y down, z ahead)
// become the engine's through the camera model's two flips.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "recognition/camera_model.h"
#include "recognition/pattern_tracking_info.h"

namespace pl {

// arCamera's local-to-world x invertYM x pose x invertZM
Mat4 objectPlacementMatrix(const Mat4& arCameraLocalToWorld, const CameraModel& model, const cv::Matx44f& pose);
// arObject's local-to-world x invertZM x inverse(pose) x invertYM
Mat4 cameraPlacementMatrix(const Mat4& arObjectLocalToWorld, const CameraModel& model, const cv::Matx44f& pose);

// The vertical field of view (degrees) of an AR camera that sees exactly the frame rows a view
// shows, `halfHeight` frame pixels each side of the principal point.
float fieldOfViewShowing(float halfHeight, const CameraModel& model);

// After a hit: transformationM = info.pose3d and ARM from it, the matrix of the AR object (or,
// when shouldMoveARCamera, of the AR camera); returned, not applied.
Mat4 arPlacement(CameraModel& model, const PatternTrackingInfo& info, const Transform& arCamera,
                 const Transform& arObject, bool shouldMoveARCamera);
// arPlacement, applied to the AR object (or the AR camera).
void placeAR(CameraModel& model, const PatternTrackingInfo& info, Transform& arCamera, Transform& arObject,
             bool shouldMoveARCamera);

}  // namespace pl
