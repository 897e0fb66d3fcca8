// The program's entry: the application object, then the start procedure.
#include <QApplication>

#include "Main.h"
#include "core/dbaccess.h"
#include "platform/dao.h"
#include "platform/settings.h"
#include "platform/forms.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The database key takes longer to derive than the window takes to
    // appear: it is derived for the program folder's database meanwhile.
    // (Started before the application, its loading of the database library
    // would hold up the application's own loading of its plugins.)
    dao::DBEngine().DeriveKeyAhead(DefaultDatabaseFile(), platform::databasePassword());
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
    Main();
    return RunUntilLastWindowCloses();
}
