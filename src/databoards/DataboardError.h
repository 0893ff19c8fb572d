#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace kx {

// A data-board file that cannot be read or written: the text is meant for
// the user as it stands ("Unknown databoard type", "Cannot find dBase file - ...").
class EDataboard : public std::exception {
public:
    explicit EDataboard(QString message);

    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};

} // namespace kx
