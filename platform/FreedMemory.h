#pragma once

namespace tavelrow {

// Hands memory the program has freed back to the system. The C library
// keeps freed memory for later allocations, so a program that once decoded
// many pictures would go on holding their memory while it sits in the tray.
// Asked at the moments much has just been freed: the main window closed, an
// export ended. Any thread.
class FreedMemory {
public:
    virtual ~FreedMemory() = default;

    virtual void giveBack() = 0;
};

} // namespace tavelrow
