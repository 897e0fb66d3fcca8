// The program's entry: the application object, then the start procedure.
#include <QApplication>

#include "Main.h"
#include "core/dbaccess.h"
#include "platform/dao.h"
#include "platform/settings.h"
#include "platform/forms.h"

int main(int argc, char** argv)
{
    // The database key takes longer to derive than the window takes to
    // appear: it is derived for the program folder's database meanwhile.
    dao::DBEngine().DeriveKeyAhead(DefaultDatabaseFile(), platform::databasePassword());
    QApplication app(argc, argv);
    // Its library too, once the application has loaded its own.
    dao::DBEngine().LoadLibraryAhead();
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
    return RunMorlek();
}
