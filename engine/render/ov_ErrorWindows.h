#pragma once

#include "base/ov_Error.h"

// The toolkit side of the error channel: the alert dialog, the error window
// and the message window. Linking the renderer installs them; every render
// window calls ov_InstallErrorWindows so that this file is always linked with it.

void ov_InstallErrorWindows();

// The browsers of the error window and the message window, null while the
// window does not exist (for inspection and tests).
class Fl_Multi_Browser;
Fl_Multi_Browser* ov_GetErrorBrowserWidget();
Fl_Multi_Browser* ov_GetPutStringBrowserWidget();
