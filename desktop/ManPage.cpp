// Writes the launcher's manual page, from the program's own option table,
// to the file named first; the build runs it.
#include "app/CommandLine.h"

#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: bplg_manpage OUTPUT VERSION DATE\n", stderr);
        return 2;
    }
    QFile out(QFile::decodeName(argv[1]));
    const QByteArray page = CommandLine::manPage(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3])).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.flush()) {
        std::fprintf(stderr, "bplg_manpage: %s\n", qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
