#pragma once
// Resource ids shared by the resource script and the code that reads them.
// Kept free of C++ so that the resource compiler can include it.
#define VX_MANIFEST_ID 1
#define VX_VERSION_ID 1  // the system reads version 1 only
#define VX_ICON_GROUP_ID 2
#define VX_FIRST_ICON_ID 3
#define VX_IMAGE_RESOURCE_ID 101
#define VX_PAGE_RESOURCE_ID 102
