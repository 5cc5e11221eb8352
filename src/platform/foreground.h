#pragma once

namespace velnora::Platform {

// Lets whichever process receives this start's file paths bring its window to the front;
// Windows keeps the foreground for the process the user started unless it allows this.
// Other systems have no such rule, so nothing happens there.
void allowAnyProcessToTakeForeground();

} // namespace velnora::Platform
