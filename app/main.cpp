#include "VelmoraApp.h"

int main(int argc, char** argv)
{
    CVelmoraApp app(argc, argv);
    app.InitInstance();
    return app.ExitCode();
}
