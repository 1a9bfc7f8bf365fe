/*
 * Turns an io_code value into the message users see. The six named codes each have their own text,
 * and any other code, 0 included, gets messages::ioErrorNumbered.
 */
#include "teamfile/access/io_error.h"

#include "teamfile/text/messages.h"

namespace teamfile {

std::string ioErrorMessage(int code) {
    switch (code) {
        case io_code::kFileNotFound:
            return std::string(messages::kFileNotFound);
        case io_code::kInvalidFilename:
            return std::string(messages::kInvalidFilename);
        case io_code::kTooManyOpenFiles:
            return std::string(messages::kTooManyOpenFiles);
        case io_code::kAccessDenied:
            return std::string(messages::kAccessDenied);
        case io_code::kReadBeyondEnd:
            return std::string(messages::kReadBeyondEnd);
        case io_code::kDiskFull:
            return std::string(messages::kDiskFull);
        default:
            return messages::ioErrorNumbered(code);
    }
}

}  // namespace teamfile
