// What the kernel says of this process in /proc/self/status.
#pragma once

namespace bench {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1 when it
// cannot be read.
long long status_kb(const char* field);

}  // namespace bench
