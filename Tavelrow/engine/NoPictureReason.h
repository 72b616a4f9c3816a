#pragma once

namespace tavelrow {

// Why a click step shows no picture.
enum class NoPictureReason {
    // The desktop gave none when the click was recorded.
    neverTaken,
    // One was taken, but writing its file failed (a full disk, a folder that
    // cannot be written).
    notSaved,
    // The step names a file that is not in its recording's folder.
    fileMissing,
    // The file is there but was refused: damaged, too large, or not a plain
    // file.
    unreadable,
};

} // namespace tavelrow
