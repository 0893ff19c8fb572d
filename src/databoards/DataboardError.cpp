/*
 * Keeps the message and its UTF-8 bytes, which what() returns.
 */
#include "DataboardError.h"

namespace kx {

EDataboard::EDataboard(QString message)
    : message_(std::move(message))
    , what_(message_.toUtf8()) {}

} // namespace kx
