// A first or second instance for the single-instance tests. As the running
// instance it prints "LISTENING" and then "MSG <text>" for each message; as a
// second instance it forwards its arguments exactly like the program does.
#include "ulvsingleapplication.h"

#include <cstdio>

int main(int argc, char **argv)
{
    ULVSingleApplication app(argc, argv, true);
    if (app.isRunning()) {
        app.forwardArguments(app.arguments().mid(1), 5000);
        return 0;
    }
    QObject::connect(&app, &ULVSingleApplication::messageReceived, &app, [](const QString &message) {
        std::printf("MSG %s\n", message.toUtf8().constData());
        std::fflush(stdout);
    });
    std::printf("LISTENING\n");
    std::fflush(stdout);
    return app.exec();
}
