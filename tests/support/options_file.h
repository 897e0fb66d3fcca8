#pragma once
// morlek.ini as the game writes it: the section line, then the eight keys in
// their order, each line ending in CR LF. Each test names only what it changes:
//   writeOptionsFile(path(QStringLiteral("morlek.ini")), {.user_id = 7, .soundon = false});
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "support/files.h"

namespace testsupport {

struct OptionsFile {
    int32_t user_id = 0;
    QString db_path = QStringLiteral("APPPATH");
    int32_t maxform = 0;
    bool soundon = true;
    int32_t animspd = 80;
    bool copylnk = false;
    bool animals = false;
    bool musicon = true;

    QByteArray bytes() const
    {
        const auto onOff = [](bool on) { return QByteArray(on ? "TRUE" : "FALSE"); };
        return "[Options]\r\nuser_id=" + QByteArray::number(user_id) + "\r\ndb_path=" + db_path.toUtf8() +
               "\r\nmaxform=" + QByteArray::number(maxform) + "\r\nsoundon=" + onOff(soundon) +
               "\r\nanimspd=" + QByteArray::number(animspd) + "\r\ncopylnk=" + onOff(copylnk) +
               "\r\nanimals=" + onOff(animals) + "\r\nmusicon=" + onOff(musicon) + "\r\n";
    }
};

// Writes the options file at path; true when all of it was written.
inline bool writeOptionsFile(const QString& path, const OptionsFile& options = {})
{
    return writeFile(path, options.bytes());
}

}  // namespace testsupport
