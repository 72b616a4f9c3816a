#pragma once

#include "TavelrowKit/Recording.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavelrow {

// Thrown when a recording holds a value JSON cannot express (NaN, infinity).
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content of recording.json: pretty-printed UTF-8 with sorted keys, '/'
// escaped, absent optional fields left out, upper-case UUIDs and dates as
// seconds since 2001-01-01 UTC.
namespace RecordingJson {

// The file's bytes. Throws EncodingError when a number is NaN or infinite.
QByteArray encode(const Recording &recording);

// Never fewer bytes than encode() writes for the recording, worked out
// without building the document: each line counted at the deepest
// indentation with the longest key, each text at its escaped length, each
// number at the longest a double can take. Cheap enough for every edit; a
// typical step counts about twice its real size.
qint64 sizeBound(const Recording &recording);

// The recording in `data`; absent when the file is not a readable
// recording (the reason goes to `error` when given). Never throws.
std::optional<Recording> decode(const QByteArray &data, QString *error = nullptr);

} // namespace RecordingJson

} // namespace tavelrow
