#pragma once

namespace brennix {

// Called once on the UI thread after the window exists. Starts the LAN
// service; reports success whatever the service met (it records its errors).
bool setup_hook();

}  // namespace brennix
