#include "platform/program.h"

#include "platform/filemodes.h"

#include <QCoreApplication>

namespace kr
{

void setUpProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Karcisa"));
    QCoreApplication::setApplicationName(QStringLiteral("KRAdmin"));
    QCoreApplication::setApplicationVersion(programVersion());
    // The side files of the database this process opens and its layout pictures are the owner's
    // alone.
    createFilesOwnerOnly();
}

QString programVersion()
{
    return QStringLiteral(KR_VERSION);
}

} // namespace kr
