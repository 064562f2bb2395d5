// The declarations must match the runtime's binary layout slot for slot; a
// stand-in runtime built from the same mistake would never notice. So the
// expected slots and IIDs here are copied from the interface facts, one row
// per declared method, and compared with what the compiler made of the header.
#include <cstddef>
#include <cstdio>
#include <doctest/doctest.h>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "host/webview2_api.h"
#include "support/fixtures/vtable_slot.h"

namespace wv2 = vx::wv2;

namespace {

using vx::test::SlotRow;

#define SLOT(I, M, N) \
  { #I, #M, vx::test::vtableSlot(&wv2::I::M), N }

const SlotRow kSlots[] = {
    SLOT(ICoreWebView2Environment, CreateCoreWebView2Controller, 3),
    SLOT(ICoreWebView2Environment, CreateWebResourceResponse, 4),
    SLOT(ICoreWebView2Environment, get_BrowserVersionString, 5),
    SLOT(ICoreWebView2Environment, add_NewBrowserVersionAvailable, 6),
    SLOT(ICoreWebView2Environment, remove_NewBrowserVersionAvailable, 7),

    SLOT(ICoreWebView2Controller, get_IsVisible, 3),
    SLOT(ICoreWebView2Controller, put_IsVisible, 4),
    SLOT(ICoreWebView2Controller, get_Bounds, 5),
    SLOT(ICoreWebView2Controller, put_Bounds, 6),
    SLOT(ICoreWebView2Controller, get_ZoomFactor, 7),
    SLOT(ICoreWebView2Controller, put_ZoomFactor, 8),
    SLOT(ICoreWebView2Controller, add_ZoomFactorChanged, 9),
    SLOT(ICoreWebView2Controller, remove_ZoomFactorChanged, 10),
    SLOT(ICoreWebView2Controller, SetBoundsAndZoomFactor, 11),
    SLOT(ICoreWebView2Controller, MoveFocus, 12),
    SLOT(ICoreWebView2Controller, add_MoveFocusRequested, 13),
    SLOT(ICoreWebView2Controller, remove_MoveFocusRequested, 14),
    SLOT(ICoreWebView2Controller, add_GotFocus, 15),
    SLOT(ICoreWebView2Controller, remove_GotFocus, 16),
    SLOT(ICoreWebView2Controller, add_LostFocus, 17),
    SLOT(ICoreWebView2Controller, remove_LostFocus, 18),
    SLOT(ICoreWebView2Controller, add_AcceleratorKeyPressed, 19),
    SLOT(ICoreWebView2Controller, remove_AcceleratorKeyPressed, 20),
    SLOT(ICoreWebView2Controller, get_ParentWindow, 21),
    SLOT(ICoreWebView2Controller, put_ParentWindow, 22),
    SLOT(ICoreWebView2Controller, NotifyParentWindowPositionChanged, 23),
    SLOT(ICoreWebView2Controller, Close, 24),
    SLOT(ICoreWebView2Controller, get_CoreWebView2, 25),

    SLOT(ICoreWebView2Controller2, get_DefaultBackgroundColor, 26),
    SLOT(ICoreWebView2Controller2, put_DefaultBackgroundColor, 27),

    SLOT(ICoreWebView2Controller3, get_RasterizationScale, 28),
    SLOT(ICoreWebView2Controller3, put_RasterizationScale, 29),
    SLOT(ICoreWebView2Controller3, get_ShouldDetectMonitorScaleChanges, 30),
    SLOT(ICoreWebView2Controller3, put_ShouldDetectMonitorScaleChanges, 31),
    SLOT(ICoreWebView2Controller3, add_RasterizationScaleChanged, 32),
    SLOT(ICoreWebView2Controller3, remove_RasterizationScaleChanged, 33),
    SLOT(ICoreWebView2Controller3, get_BoundsMode, 34),
    SLOT(ICoreWebView2Controller3, put_BoundsMode, 35),

    SLOT(ICoreWebView2Controller4, get_AllowExternalDrop, 36),
    SLOT(ICoreWebView2Controller4, put_AllowExternalDrop, 37),

    SLOT(ICoreWebView2, get_Settings, 3),
    SLOT(ICoreWebView2, get_Source, 4),
    SLOT(ICoreWebView2, Navigate, 5),
    SLOT(ICoreWebView2, NavigateToString, 6),
    SLOT(ICoreWebView2, add_NavigationStarting, 7),
    SLOT(ICoreWebView2, remove_NavigationStarting, 8),
    SLOT(ICoreWebView2, add_ContentLoading, 9),
    SLOT(ICoreWebView2, remove_ContentLoading, 10),
    SLOT(ICoreWebView2, add_SourceChanged, 11),
    SLOT(ICoreWebView2, remove_SourceChanged, 12),
    SLOT(ICoreWebView2, add_HistoryChanged, 13),
    SLOT(ICoreWebView2, remove_HistoryChanged, 14),
    SLOT(ICoreWebView2, add_NavigationCompleted, 15),
    SLOT(ICoreWebView2, remove_NavigationCompleted, 16),
    SLOT(ICoreWebView2, add_FrameNavigationStarting, 17),
    SLOT(ICoreWebView2, remove_FrameNavigationStarting, 18),
    SLOT(ICoreWebView2, add_FrameNavigationCompleted, 19),
    SLOT(ICoreWebView2, remove_FrameNavigationCompleted, 20),
    SLOT(ICoreWebView2, add_ScriptDialogOpening, 21),
    SLOT(ICoreWebView2, remove_ScriptDialogOpening, 22),
    SLOT(ICoreWebView2, add_PermissionRequested, 23),
    SLOT(ICoreWebView2, remove_PermissionRequested, 24),
    SLOT(ICoreWebView2, add_ProcessFailed, 25),
    SLOT(ICoreWebView2, remove_ProcessFailed, 26),
    SLOT(ICoreWebView2, AddScriptToExecuteOnDocumentCreated, 27),
    SLOT(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated, 28),
    SLOT(ICoreWebView2, ExecuteScript, 29),
    SLOT(ICoreWebView2, CapturePreview, 30),
    SLOT(ICoreWebView2, Reload, 31),
    SLOT(ICoreWebView2, PostWebMessageAsJson, 32),
    SLOT(ICoreWebView2, PostWebMessageAsString, 33),
    SLOT(ICoreWebView2, add_WebMessageReceived, 34),
    SLOT(ICoreWebView2, remove_WebMessageReceived, 35),
    SLOT(ICoreWebView2, CallDevToolsProtocolMethod, 36),
    SLOT(ICoreWebView2, get_BrowserProcessId, 37),
    SLOT(ICoreWebView2, get_CanGoBack, 38),
    SLOT(ICoreWebView2, get_CanGoForward, 39),
    SLOT(ICoreWebView2, GoBack, 40),
    SLOT(ICoreWebView2, GoForward, 41),
    SLOT(ICoreWebView2, GetDevToolsProtocolEventReceiver, 42),
    SLOT(ICoreWebView2, Stop, 43),
    SLOT(ICoreWebView2, add_NewWindowRequested, 44),
    SLOT(ICoreWebView2, remove_NewWindowRequested, 45),
    SLOT(ICoreWebView2, add_DocumentTitleChanged, 46),
    SLOT(ICoreWebView2, remove_DocumentTitleChanged, 47),
    SLOT(ICoreWebView2, get_DocumentTitle, 48),
    SLOT(ICoreWebView2, AddHostObjectToScript, 49),
    SLOT(ICoreWebView2, RemoveHostObjectFromScript, 50),
    SLOT(ICoreWebView2, OpenDevToolsWindow, 51),
    SLOT(ICoreWebView2, add_ContainsFullScreenElementChanged, 52),
    SLOT(ICoreWebView2, remove_ContainsFullScreenElementChanged, 53),
    SLOT(ICoreWebView2, get_ContainsFullScreenElement, 54),
    SLOT(ICoreWebView2, add_WebResourceRequested, 55),
    SLOT(ICoreWebView2, remove_WebResourceRequested, 56),
    SLOT(ICoreWebView2, AddWebResourceRequestedFilter, 57),
    SLOT(ICoreWebView2, RemoveWebResourceRequestedFilter, 58),
    SLOT(ICoreWebView2, add_WindowCloseRequested, 59),
    SLOT(ICoreWebView2, remove_WindowCloseRequested, 60),

    SLOT(ICoreWebView2Settings, get_IsScriptEnabled, 3),
    SLOT(ICoreWebView2Settings, put_IsScriptEnabled, 4),
    SLOT(ICoreWebView2Settings, get_IsWebMessageEnabled, 5),
    SLOT(ICoreWebView2Settings, put_IsWebMessageEnabled, 6),
    SLOT(ICoreWebView2Settings, get_AreDefaultScriptDialogsEnabled, 7),
    SLOT(ICoreWebView2Settings, put_AreDefaultScriptDialogsEnabled, 8),
    SLOT(ICoreWebView2Settings, get_IsStatusBarEnabled, 9),
    SLOT(ICoreWebView2Settings, put_IsStatusBarEnabled, 10),
    SLOT(ICoreWebView2Settings, get_AreDevToolsEnabled, 11),
    SLOT(ICoreWebView2Settings, put_AreDevToolsEnabled, 12),
    SLOT(ICoreWebView2Settings, get_AreDefaultContextMenusEnabled, 13),
    SLOT(ICoreWebView2Settings, put_AreDefaultContextMenusEnabled, 14),
    SLOT(ICoreWebView2Settings, get_AreHostObjectsAllowed, 15),
    SLOT(ICoreWebView2Settings, put_AreHostObjectsAllowed, 16),
    SLOT(ICoreWebView2Settings, get_IsZoomControlEnabled, 17),
    SLOT(ICoreWebView2Settings, put_IsZoomControlEnabled, 18),
    SLOT(ICoreWebView2Settings, get_IsBuiltInErrorPageEnabled, 19),
    SLOT(ICoreWebView2Settings, put_IsBuiltInErrorPageEnabled, 20),

    SLOT(ICoreWebView2Settings2, get_UserAgent, 21),
    SLOT(ICoreWebView2Settings2, put_UserAgent, 22),

    SLOT(ICoreWebView2Settings3, get_AreBrowserAcceleratorKeysEnabled, 23),
    SLOT(ICoreWebView2Settings3, put_AreBrowserAcceleratorKeysEnabled, 24),

    SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_Source, 3),
    SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson, 4),
    SLOT(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString, 5),

    SLOT(ICoreWebView2NavigationStartingEventArgs, get_Uri, 3),
    SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated, 4),
    SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected, 5),
    SLOT(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders, 6),
    SLOT(ICoreWebView2NavigationStartingEventArgs, get_Cancel, 7),
    SLOT(ICoreWebView2NavigationStartingEventArgs, put_Cancel, 8),

    SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Uri, 3),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow, 4),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow, 5),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_Handled, 6),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Handled, 7),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated, 8),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, GetDeferral, 9),
    SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_WindowFeatures, 10),

    SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke, 3),
    SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke, 3),
    SLOT(ICoreWebView2WebMessageReceivedEventHandler, Invoke, 3),
    SLOT(ICoreWebView2ExecuteScriptCompletedHandler, Invoke, 3),
    SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke, 3),
    SLOT(ICoreWebView2NavigationStartingEventHandler, Invoke, 3),
    SLOT(ICoreWebView2NewWindowRequestedEventHandler, Invoke, 3),
};

#undef SLOT

// The own slots of each interface: a version continues its base's count.
const std::map<std::string, std::pair<int, int>> kOwnSlots = {
    {"ICoreWebView2Environment", {3, 7}},
    {"ICoreWebView2Controller", {3, 25}},
    {"ICoreWebView2Controller2", {26, 27}},
    {"ICoreWebView2Controller3", {28, 35}},
    {"ICoreWebView2Controller4", {36, 37}},
    {"ICoreWebView2", {3, 60}},
    {"ICoreWebView2Settings", {3, 20}},
    {"ICoreWebView2Settings2", {21, 22}},
    {"ICoreWebView2Settings3", {23, 24}},
    {"ICoreWebView2WebMessageReceivedEventArgs", {3, 5}},
    {"ICoreWebView2NavigationStartingEventArgs", {3, 8}},
    {"ICoreWebView2NewWindowRequestedEventArgs", {3, 10}},
    {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler", {3, 3}},
    {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler", {3, 3}},
    {"ICoreWebView2WebMessageReceivedEventHandler", {3, 3}},
    {"ICoreWebView2ExecuteScriptCompletedHandler", {3, 3}},
    {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler", {3, 3}},
    {"ICoreWebView2NavigationStartingEventHandler", {3, 3}},
    {"ICoreWebView2NewWindowRequestedEventHandler", {3, 3}},
};

}  // namespace

TEST_CASE("every declared method sits in the vtable slot the runtime calls") {
  for (const SlotRow& row : kSlots) {
    INFO(row.name << "::" << row.method);
    CHECK(row.actual == row.expected);
  }
}

TEST_CASE("the slot table names every own slot of every interface exactly once") {
  for (const std::string& name : vx::test::slotTableMismatches(kSlots, kOwnSlots))
    FAIL_CHECK("own slots not named exactly once: " << name);
}

TEST_CASE("each interface carries its own IID") {
  struct Row {
    const char* name;
    const GUID& iid;
    const char* text;
  };
  const Row rows[] = {
      {"Environment", wv2::iidOf<wv2::ICoreWebView2Environment>,
       "B96D755E-0319-4E92-A296-23436F46A1FC"},
      {"Controller", wv2::iidOf<wv2::ICoreWebView2Controller>,
       "4D00C0D1-9434-4EB6-8078-8697A560334F"},
      {"Controller2", wv2::iidOf<wv2::ICoreWebView2Controller2>,
       "C979903E-D4CA-4228-92EB-47EE3FA96EAB"},
      {"Controller3", wv2::iidOf<wv2::ICoreWebView2Controller3>,
       "F9614724-5D2B-41DC-AEF7-73D62B51543B"},
      {"Controller4", wv2::iidOf<wv2::ICoreWebView2Controller4>,
       "97D418D5-A426-4E49-A151-E1A10F327D9E"},
      {"CoreWebView2", wv2::iidOf<wv2::ICoreWebView2>, "76ECEACB-0462-4D94-AC83-423A6793775E"},
      {"Settings", wv2::iidOf<wv2::ICoreWebView2Settings>, "E562E4F0-D7FA-43AC-8D71-C05150499F00"},
      {"Settings2", wv2::iidOf<wv2::ICoreWebView2Settings2>,
       "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A"},
      {"Settings3", wv2::iidOf<wv2::ICoreWebView2Settings3>,
       "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA"},
      {"WebMessageReceivedEventArgs", wv2::iidOf<wv2::ICoreWebView2WebMessageReceivedEventArgs>,
       "0F99A40C-E962-4207-9E92-E3D542EFF849"},
      {"NavigationStartingEventArgs", wv2::iidOf<wv2::ICoreWebView2NavigationStartingEventArgs>,
       "5B495469-E119-438A-9B18-7604F25F2E49"},
      {"NewWindowRequestedEventArgs", wv2::iidOf<wv2::ICoreWebView2NewWindowRequestedEventArgs>,
       "34ACB11C-FC37-4418-9132-F9C21D1EAFB9"},
      {"EnvironmentCompletedHandler",
       wv2::iidOf<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>,
       "4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D"},
      {"ControllerCompletedHandler",
       wv2::iidOf<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>,
       "6C4819F3-C9B7-4260-8127-C9F5BDE7F68C"},
      {"WebMessageReceivedEventHandler",
       wv2::iidOf<wv2::ICoreWebView2WebMessageReceivedEventHandler>,
       "57213F19-00E6-49FA-8E07-898EA01ECBD2"},
      {"ExecuteScriptCompletedHandler", wv2::iidOf<wv2::ICoreWebView2ExecuteScriptCompletedHandler>,
       "49511172-CC67-4BCA-9923-137112F4C4CC"},
      {"AddScriptToExecuteOnDocumentCreatedCompletedHandler",
       wv2::iidOf<wv2::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>,
       "B99369F3-9B11-47B5-BC6F-8E7895FCEA17"},
      {"NavigationStartingEventHandler",
       wv2::iidOf<wv2::ICoreWebView2NavigationStartingEventHandler>,
       "9ADBE429-F36D-432B-9DDC-F8881FBD76E3"},
      {"NewWindowRequestedEventHandler",
       wv2::iidOf<wv2::ICoreWebView2NewWindowRequestedEventHandler>,
       "D4C185FE-C81C-4989-97AF-2D3FA7AB5651"},
  };
  for (const Row& row : rows) {
    INFO(row.name);
    CHECK(vx::test::iidText(row.iid) == row.text);
  }
}

TEST_CASE("structs passed by value or through pointers have the runtime's sizes") {
  CHECK(sizeof(wv2::EventRegistrationToken) == 8);
  CHECK(sizeof(wv2::COREWEBVIEW2_COLOR) == 4);
  CHECK(offsetof(wv2::COREWEBVIEW2_COLOR, A) == 0);
  CHECK(offsetof(wv2::COREWEBVIEW2_COLOR, R) == 1);
  CHECK(offsetof(wv2::COREWEBVIEW2_COLOR, G) == 2);
  CHECK(offsetof(wv2::COREWEBVIEW2_COLOR, B) == 3);
  CHECK(sizeof(wv2::MoveFocusReason) == 4);
  CHECK(sizeof(wv2::BoundsMode) == 4);
  CHECK(sizeof(wv2::CapturePreviewImageFormat) == 4);
  CHECK(sizeof(wv2::WebResourceContext) == 4);
  // An interface is one vtable pointer: no data members, no second base.
  CHECK(sizeof(wv2::ICoreWebView2) == sizeof(void*));
  CHECK(sizeof(wv2::ICoreWebView2Controller4) == sizeof(void*));
  CHECK(sizeof(wv2::ICoreWebView2Settings3) == sizeof(void*));
}

// Where a parameter's type decides how it travels (RECT through a hidden
// pointer, doubles in XMM registers, small structs as integers), its exact type
// is part of the layout too.
TEST_CASE("by-value parameters keep the types that decide how they are passed") {
  using Controller = wv2::ICoreWebView2Controller;
  using Token = wv2::EventRegistrationToken;
  CHECK(std::is_same_v<decltype(&Controller::put_Bounds), HRESULT (Controller::*)(RECT)>);
  CHECK(std::is_same_v<decltype(&Controller::put_ZoomFactor), HRESULT (Controller::*)(double)>);
  CHECK(std::is_same_v<decltype(&Controller::SetBoundsAndZoomFactor),
                       HRESULT (Controller::*)(RECT, double)>);
  CHECK(std::is_same_v<decltype(&Controller::remove_AcceleratorKeyPressed),
                       HRESULT (Controller::*)(Token)>);
  CHECK(std::is_same_v<decltype(&wv2::ICoreWebView2Controller2::put_DefaultBackgroundColor),
                       HRESULT (wv2::ICoreWebView2Controller2::*)(wv2::COREWEBVIEW2_COLOR)>);
  using Controller3 = wv2::ICoreWebView2Controller3;
  CHECK(std::is_same_v<decltype(&Controller3::put_RasterizationScale),
                       HRESULT (Controller3::*)(double)>);
  CHECK(std::is_same_v<decltype(&Controller3::put_ShouldDetectMonitorScaleChanges),
                       HRESULT (Controller3::*)(BOOL)>);
  CHECK(std::is_same_v<decltype(&Controller3::put_BoundsMode),
                       HRESULT (Controller3::*)(wv2::BoundsMode)>);
  CHECK(std::is_same_v<decltype(&Controller3::remove_RasterizationScaleChanged),
                       HRESULT (Controller3::*)(Token)>);
  CHECK(std::is_same_v<decltype(&wv2::ICoreWebView2::remove_WebMessageReceived),
                       HRESULT (wv2::ICoreWebView2::*)(Token)>);
}
