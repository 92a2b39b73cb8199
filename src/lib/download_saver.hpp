#pragma once
// Saves what the page offers as a download (the database export): WebKitGTK
// hands every download to the program, which must say where it goes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace brennix {

// Downloads of `view`'s page are saved where a save dialog over `window`
// says, the dialog proposing the offered name in the user's Downloads folder;
// with `automation` (nobody to answer a dialog) they go straight into that
// folder. The page hears each outcome as the window event "brennix-download"
// whose detail is {path}, {error: the reason} or {cancelled: true}. Other
// views' downloads are cancelled.
void save_page_downloads(WebKitWebView* view, GtkWindow* window, bool automation);

}  // namespace brennix
