/*
 * Defines the live-instance pointers of two header-only records, null at start.
 */
#include "content/database_ar_camera.h"
#include "content/modeling_database.h"

namespace pl {

DatabaseARCamera* DatabaseARCamera::Instance = nullptr;
ModelingDatabase* ModelingDatabase::Instance = nullptr;

}  // namespace pl
