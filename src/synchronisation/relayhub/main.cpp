#include <cstdlib>

#include "language/language_table.h"
#include "synchronisation/forms/run_window.h"
#include "synchronisation/relayhub/server.h"
#include "widgets/program.h"

int main(int argc, char** argv) {
    using namespace zodovez;
    using namespace zodovez::synchronisation;

    Program program(argc, argv, relayhub_log);
    Context& context = program.context();
    context.texts = std::make_unique<language::LanguageTable>();

    const HubStart start = start_relayhub(context);
    if (start == HubStart::refused) {
        return EXIT_FAILURE;
    }
    Serverwin window(context, program.ui(),
                     [&](const ResendQuestion& ask) { return server(context, ask); });
    if (start == HubStart::no_stations) {
        window.wait_for_settings();
    }
    window.exec();
    return EXIT_SUCCESS;
}
