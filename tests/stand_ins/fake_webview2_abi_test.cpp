// The test runtime declares the browser control's interfaces on its own, so
// that a slot the host gets wrong shows as a wrong call. That only works while
// the stand-in's own declarations are right: here they are held against the
// interface facts, written out as literals, never taken from either header.
#include <cstddef>
#include <cstdio>
#include <doctest/doctest.h>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "support/fakes/webview2_runtime/webview2_abi.h"
#include "support/fixtures/vtable_slot.h"

namespace abi = vx::fake_webview2::abi;

namespace {

using vx::test::SlotRow;

#define SLOT(I, M, N) \
  { #I, #M, vx::test::vtableSlot(&abi::I::M), N }

const SlotRow kSlots[] = {
    SLOT(Environment, CreateCoreWebView2Controller, 3),
    SLOT(Environment, CreateWebResourceResponse, 4),
    SLOT(Environment, get_BrowserVersionString, 5),
    SLOT(Environment, add_NewBrowserVersionAvailable, 6),
    SLOT(Environment, remove_NewBrowserVersionAvailable, 7),

    SLOT(EnvironmentOptions, get_AdditionalBrowserArguments, 3),
    SLOT(EnvironmentOptions, put_AdditionalBrowserArguments, 4),
    SLOT(EnvironmentOptions, get_Language, 5),
    SLOT(EnvironmentOptions, put_Language, 6),
    SLOT(EnvironmentOptions, get_TargetCompatibleBrowserVersion, 7),
    SLOT(EnvironmentOptions, put_TargetCompatibleBrowserVersion, 8),
    SLOT(EnvironmentOptions, get_AllowSingleSignOnUsingOSPrimaryAccount, 9),
    SLOT(EnvironmentOptions, put_AllowSingleSignOnUsingOSPrimaryAccount, 10),

    SLOT(Controller, get_IsVisible, 3),
    SLOT(Controller, put_IsVisible, 4),
    SLOT(Controller, get_Bounds, 5),
    SLOT(Controller, put_Bounds, 6),
    SLOT(Controller, get_ZoomFactor, 7),
    SLOT(Controller, put_ZoomFactor, 8),
    SLOT(Controller, add_ZoomFactorChanged, 9),
    SLOT(Controller, remove_ZoomFactorChanged, 10),
    SLOT(Controller, SetBoundsAndZoomFactor, 11),
    SLOT(Controller, MoveFocus, 12),
    SLOT(Controller, add_MoveFocusRequested, 13),
    SLOT(Controller, remove_MoveFocusRequested, 14),
    SLOT(Controller, add_GotFocus, 15),
    SLOT(Controller, remove_GotFocus, 16),
    SLOT(Controller, add_LostFocus, 17),
    SLOT(Controller, remove_LostFocus, 18),
    SLOT(Controller, add_AcceleratorKeyPressed, 19),
    SLOT(Controller, remove_AcceleratorKeyPressed, 20),
    SLOT(Controller, get_ParentWindow, 21),
    SLOT(Controller, put_ParentWindow, 22),
    SLOT(Controller, NotifyParentWindowPositionChanged, 23),
    SLOT(Controller, Close, 24),
    SLOT(Controller, get_CoreWebView2, 25),

    SLOT(Controller2, get_DefaultBackgroundColor, 26),
    SLOT(Controller2, put_DefaultBackgroundColor, 27),

    SLOT(Controller3, get_RasterizationScale, 28),
    SLOT(Controller3, put_RasterizationScale, 29),
    SLOT(Controller3, get_ShouldDetectMonitorScaleChanges, 30),
    SLOT(Controller3, put_ShouldDetectMonitorScaleChanges, 31),
    SLOT(Controller3, add_RasterizationScaleChanged, 32),
    SLOT(Controller3, remove_RasterizationScaleChanged, 33),
    SLOT(Controller3, get_BoundsMode, 34),
    SLOT(Controller3, put_BoundsMode, 35),

    SLOT(Controller4, get_AllowExternalDrop, 36),
    SLOT(Controller4, put_AllowExternalDrop, 37),

    SLOT(WebView, get_Settings, 3),
    SLOT(WebView, get_Source, 4),
    SLOT(WebView, Navigate, 5),
    SLOT(WebView, NavigateToString, 6),
    SLOT(WebView, add_NavigationStarting, 7),
    SLOT(WebView, remove_NavigationStarting, 8),
    SLOT(WebView, add_ContentLoading, 9),
    SLOT(WebView, remove_ContentLoading, 10),
    SLOT(WebView, add_SourceChanged, 11),
    SLOT(WebView, remove_SourceChanged, 12),
    SLOT(WebView, add_HistoryChanged, 13),
    SLOT(WebView, remove_HistoryChanged, 14),
    SLOT(WebView, add_NavigationCompleted, 15),
    SLOT(WebView, remove_NavigationCompleted, 16),
    SLOT(WebView, add_FrameNavigationStarting, 17),
    SLOT(WebView, remove_FrameNavigationStarting, 18),
    SLOT(WebView, add_FrameNavigationCompleted, 19),
    SLOT(WebView, remove_FrameNavigationCompleted, 20),
    SLOT(WebView, add_ScriptDialogOpening, 21),
    SLOT(WebView, remove_ScriptDialogOpening, 22),
    SLOT(WebView, add_PermissionRequested, 23),
    SLOT(WebView, remove_PermissionRequested, 24),
    SLOT(WebView, add_ProcessFailed, 25),
    SLOT(WebView, remove_ProcessFailed, 26),
    SLOT(WebView, AddScriptToExecuteOnDocumentCreated, 27),
    SLOT(WebView, RemoveScriptToExecuteOnDocumentCreated, 28),
    SLOT(WebView, ExecuteScript, 29),
    SLOT(WebView, CapturePreview, 30),
    SLOT(WebView, Reload, 31),
    SLOT(WebView, PostWebMessageAsJson, 32),
    SLOT(WebView, PostWebMessageAsString, 33),
    SLOT(WebView, add_WebMessageReceived, 34),
    SLOT(WebView, remove_WebMessageReceived, 35),
    SLOT(WebView, CallDevToolsProtocolMethod, 36),
    SLOT(WebView, get_BrowserProcessId, 37),
    SLOT(WebView, get_CanGoBack, 38),
    SLOT(WebView, get_CanGoForward, 39),
    SLOT(WebView, GoBack, 40),
    SLOT(WebView, GoForward, 41),
    SLOT(WebView, GetDevToolsProtocolEventReceiver, 42),
    SLOT(WebView, Stop, 43),
    SLOT(WebView, add_NewWindowRequested, 44),
    SLOT(WebView, remove_NewWindowRequested, 45),
    SLOT(WebView, add_DocumentTitleChanged, 46),
    SLOT(WebView, remove_DocumentTitleChanged, 47),
    SLOT(WebView, get_DocumentTitle, 48),
    SLOT(WebView, AddHostObjectToScript, 49),
    SLOT(WebView, RemoveHostObjectFromScript, 50),
    SLOT(WebView, OpenDevToolsWindow, 51),
    SLOT(WebView, add_ContainsFullScreenElementChanged, 52),
    SLOT(WebView, remove_ContainsFullScreenElementChanged, 53),
    SLOT(WebView, get_ContainsFullScreenElement, 54),
    SLOT(WebView, add_WebResourceRequested, 55),
    SLOT(WebView, remove_WebResourceRequested, 56),
    SLOT(WebView, AddWebResourceRequestedFilter, 57),
    SLOT(WebView, RemoveWebResourceRequestedFilter, 58),
    SLOT(WebView, add_WindowCloseRequested, 59),
    SLOT(WebView, remove_WindowCloseRequested, 60),

    SLOT(Settings, get_IsScriptEnabled, 3),
    SLOT(Settings, put_IsScriptEnabled, 4),
    SLOT(Settings, get_IsWebMessageEnabled, 5),
    SLOT(Settings, put_IsWebMessageEnabled, 6),
    SLOT(Settings, get_AreDefaultScriptDialogsEnabled, 7),
    SLOT(Settings, put_AreDefaultScriptDialogsEnabled, 8),
    SLOT(Settings, get_IsStatusBarEnabled, 9),
    SLOT(Settings, put_IsStatusBarEnabled, 10),
    SLOT(Settings, get_AreDevToolsEnabled, 11),
    SLOT(Settings, put_AreDevToolsEnabled, 12),
    SLOT(Settings, get_AreDefaultContextMenusEnabled, 13),
    SLOT(Settings, put_AreDefaultContextMenusEnabled, 14),
    SLOT(Settings, get_AreHostObjectsAllowed, 15),
    SLOT(Settings, put_AreHostObjectsAllowed, 16),
    SLOT(Settings, get_IsZoomControlEnabled, 17),
    SLOT(Settings, put_IsZoomControlEnabled, 18),
    SLOT(Settings, get_IsBuiltInErrorPageEnabled, 19),
    SLOT(Settings, put_IsBuiltInErrorPageEnabled, 20),

    SLOT(Settings2, get_UserAgent, 21),
    SLOT(Settings2, put_UserAgent, 22),

    SLOT(Settings3, get_AreBrowserAcceleratorKeysEnabled, 23),
    SLOT(Settings3, put_AreBrowserAcceleratorKeysEnabled, 24),

    SLOT(WebMessageReceivedEventArgs, get_Source, 3),
    SLOT(WebMessageReceivedEventArgs, get_WebMessageAsJson, 4),
    SLOT(WebMessageReceivedEventArgs, TryGetWebMessageAsString, 5),

    SLOT(NavigationCompletedEventArgs, get_IsSuccess, 3),
    SLOT(NavigationCompletedEventArgs, get_WebErrorStatus, 4),
    SLOT(NavigationCompletedEventArgs, get_NavigationId, 5),

    SLOT(NavigationStartingEventArgs, get_Uri, 3),
    SLOT(NavigationStartingEventArgs, get_IsUserInitiated, 4),
    SLOT(NavigationStartingEventArgs, get_IsRedirected, 5),
    SLOT(NavigationStartingEventArgs, get_RequestHeaders, 6),
    SLOT(NavigationStartingEventArgs, get_Cancel, 7),
    SLOT(NavigationStartingEventArgs, put_Cancel, 8),

    SLOT(NewWindowRequestedEventArgs, get_Uri, 3),
    SLOT(NewWindowRequestedEventArgs, put_NewWindow, 4),
    SLOT(NewWindowRequestedEventArgs, get_NewWindow, 5),
    SLOT(NewWindowRequestedEventArgs, put_Handled, 6),
    SLOT(NewWindowRequestedEventArgs, get_Handled, 7),
    SLOT(NewWindowRequestedEventArgs, get_IsUserInitiated, 8),
    SLOT(NewWindowRequestedEventArgs, GetDeferral, 9),
    SLOT(NewWindowRequestedEventArgs, get_WindowFeatures, 10),

    // The host's handlers, which the runtime calls.
    SLOT(EnvironmentCompletedHandler, Invoke, 3),
    SLOT(ControllerCompletedHandler, Invoke, 3),
    SLOT(StringCompletedHandler, Invoke, 3),
    SLOT(WebMessageReceivedHandler, Invoke, 3),
    SLOT(NavigationCompletedHandler, Invoke, 3),
    SLOT(NavigationStartingHandler, Invoke, 3),
    SLOT(NewWindowRequestedHandler, Invoke, 3),
    SLOT(FocusChangedHandler, Invoke, 3),
    SLOT(RasterizationScaleChangedHandler, Invoke, 3),
};

#undef SLOT

// The own slots of each interface: a version continues its base's count.
const std::map<std::string, std::pair<int, int>> kOwnSlots = {
    {"Environment", {3, 7}},
    {"EnvironmentOptions", {3, 10}},
    {"Controller", {3, 25}},
    {"Controller2", {26, 27}},
    {"Controller3", {28, 35}},
    {"Controller4", {36, 37}},
    {"WebView", {3, 60}},
    {"Settings", {3, 20}},
    {"Settings2", {21, 22}},
    {"Settings3", {23, 24}},
    {"WebMessageReceivedEventArgs", {3, 5}},
    {"NavigationCompletedEventArgs", {3, 5}},
    {"NavigationStartingEventArgs", {3, 8}},
    {"NewWindowRequestedEventArgs", {3, 10}},
    {"EnvironmentCompletedHandler", {3, 3}},
    {"ControllerCompletedHandler", {3, 3}},
    {"StringCompletedHandler", {3, 3}},
    {"WebMessageReceivedHandler", {3, 3}},
    {"NavigationCompletedHandler", {3, 3}},
    {"NavigationStartingHandler", {3, 3}},
    {"NewWindowRequestedHandler", {3, 3}},
    {"FocusChangedHandler", {3, 3}},
    {"RasterizationScaleChangedHandler", {3, 3}},
};

}  // namespace

TEST_CASE("the stand-in implements every method in the vtable slot the host calls") {
  for (const SlotRow& row : kSlots) {
    INFO(row.name << "::" << row.method);
    CHECK(row.actual == row.expected);
  }
}

TEST_CASE("the stand-in's slot table names every own slot of every interface exactly once") {
  for (const std::string& name : vx::test::slotTableMismatches(kSlots, kOwnSlots))
    FAIL_CHECK("own slots not named exactly once: " << name);
}

// The stand-in answers QueryInterface with these; a wrong one would make a
// correct host look too old (or a wrong host look right).
TEST_CASE("the stand-in answers each interface's own IID") {
  struct Row {
    const char* name;
    const GUID& iid;
    const char* text;
  };
  const Row rows[] = {
      {"Environment", abi::kIidEnvironment, "B96D755E-0319-4E92-A296-23436F46A1FC"},
      {"EnvironmentOptions", abi::kIidEnvironmentOptions, "2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5"},
      {"Controller", abi::kIidController, "4D00C0D1-9434-4EB6-8078-8697A560334F"},
      {"Controller2", abi::kIidController2, "C979903E-D4CA-4228-92EB-47EE3FA96EAB"},
      {"Controller3", abi::kIidController3, "F9614724-5D2B-41DC-AEF7-73D62B51543B"},
      {"Controller4", abi::kIidController4, "97D418D5-A426-4E49-A151-E1A10F327D9E"},
      {"WebView", abi::kIidWebView, "76ECEACB-0462-4D94-AC83-423A6793775E"},
      {"Settings", abi::kIidSettings, "E562E4F0-D7FA-43AC-8D71-C05150499F00"},
      {"Settings2", abi::kIidSettings2, "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A"},
      {"Settings3", abi::kIidSettings3, "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA"},
      {"WebMessageReceivedEventArgs", abi::kIidWebMessageReceivedEventArgs,
       "0F99A40C-E962-4207-9E92-E3D542EFF849"},
      {"NavigationCompletedEventArgs", abi::kIidNavigationCompletedEventArgs,
       "30D68B7D-20D9-4752-A9CA-EC8448FBB5C1"},
      {"NavigationStartingEventArgs", abi::kIidNavigationStartingEventArgs,
       "5B495469-E119-438A-9B18-7604F25F2E49"},
      {"NewWindowRequestedEventArgs", abi::kIidNewWindowRequestedEventArgs,
       "34ACB11C-FC37-4418-9132-F9C21D1EAFB9"},
  };
  for (const Row& row : rows) {
    INFO(row.name);
    CHECK(vx::test::iidText(row.iid) == row.text);
  }
}

TEST_CASE("the stand-in's structs and interfaces have the runtime's sizes") {
  CHECK(sizeof(abi::EventRegistrationToken) == 8);
  CHECK(sizeof(abi::Color) == 4);
  CHECK(offsetof(abi::Color, a) == 0);
  CHECK(offsetof(abi::Color, r) == 1);
  CHECK(offsetof(abi::Color, g) == 2);
  CHECK(offsetof(abi::Color, b) == 3);
  // An interface is one vtable pointer: no data members, no second base.
  CHECK(sizeof(abi::WebView) == sizeof(void*));
  CHECK(sizeof(abi::Controller4) == sizeof(void*));
  CHECK(sizeof(abi::Settings3) == sizeof(void*));
}

// How a by-value parameter travels depends on its type (RECT through a
// hidden pointer, doubles in XMM registers, small structs and enums as
// integers), so the stand-in must read each with the host's type.
TEST_CASE("the stand-in takes by-value parameters with the types that decide how they pass") {
  using Controller = abi::Controller;
  using Token = abi::EventRegistrationToken;
  CHECK(std::is_same_v<decltype(&Controller::put_Bounds), HRESULT (Controller::*)(RECT)>);
  CHECK(std::is_same_v<decltype(&Controller::put_ZoomFactor), HRESULT (Controller::*)(double)>);
  CHECK(std::is_same_v<decltype(&Controller::SetBoundsAndZoomFactor),
                       HRESULT (Controller::*)(RECT, double)>);
  CHECK(std::is_same_v<decltype(&Controller::MoveFocus), HRESULT (Controller::*)(int)>);
  CHECK(std::is_same_v<decltype(&Controller::remove_AcceleratorKeyPressed),
                       HRESULT (Controller::*)(Token)>);
  CHECK(std::is_same_v<decltype(&abi::Controller2::put_DefaultBackgroundColor),
                       HRESULT (abi::Controller2::*)(abi::Color)>);
  CHECK(std::is_same_v<decltype(&abi::Controller3::put_RasterizationScale),
                       HRESULT (abi::Controller3::*)(double)>);
  CHECK(std::is_same_v<decltype(&abi::Controller3::put_ShouldDetectMonitorScaleChanges),
                       HRESULT (abi::Controller3::*)(BOOL)>);
  // COREWEBVIEW2_BOUNDS_MODE, a 32-bit enum, travels as a 32-bit integer.
  CHECK(std::is_same_v<decltype(&abi::Controller3::put_BoundsMode),
                       HRESULT (abi::Controller3::*)(int)>);
  CHECK(sizeof(int) == 4);
  CHECK(std::is_same_v<decltype(&abi::Controller3::remove_RasterizationScaleChanged),
                       HRESULT (abi::Controller3::*)(Token)>);
  CHECK(std::is_same_v<decltype(&abi::WebView::remove_WebMessageReceived),
                       HRESULT (abi::WebView::*)(Token)>);
  CHECK(std::is_same_v<decltype(&abi::Settings3::put_AreBrowserAcceleratorKeysEnabled),
                       HRESULT (abi::Settings3::*)(BOOL)>);
}
