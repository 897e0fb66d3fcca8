#pragma once
#include <QString>

// The maker's addresses, shown by the information dialogs.
namespace maker {
inline const QString Name = QStringLiteral("Tovik Software");
inline const QString WebAddress = QStringLiteral("www.tovik.example.com");
inline const QString WebPage = QStringLiteral("https://www.tovik.example.com/morlek/");
inline const QString EMail = QStringLiteral("morlek@tovik.example.com");
inline const QString ScoresEMail = QStringLiteral("scores@tovik.example.com");
}  // namespace maker
