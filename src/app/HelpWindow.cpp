#include "app/HelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vorna {

QString HelpWindow::ManualPath() {
    // The build tree keeps the guide beside the program; an installed program finds it under
    // the data folder, wherever the prefix is.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {dir + "/manual/index.html", dir + "/" VORNA_DATA_FROM_BIN "/manual/index.html"})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    return QStringLiteral(VORNA_SOURCE_DIR "/docs/manual/index.html");
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle(QStringLiteral("VORNA Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(ManualPath()));
    layout->addWidget(m_browser);
    resize(720, 640);
}

} // namespace vorna
