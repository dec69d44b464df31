/*
 * Prepares the start and then runs the window, which calls `remote` through the function given to
 * it and hands it the means to ask about resending. Without a valid start, the program ends with a
 * failure code.
 */
#include <cstdlib>

#include "language/language_table.h"
#include "synchronisation/forms/run_window.h"
#include "synchronisation/relayfield/remote.h"
#include "widgets/program.h"

int main(int argc, char** argv) {
    using namespace zodovez;
    using namespace zodovez::synchronisation;

    Program program(argc, argv, relayfield_log);
    Context& context = program.context();
    context.texts = std::make_unique<language::LanguageTable>();

    const auto start = start_relayfield(context);
    if (!start) {
        return EXIT_FAILURE;
    }
    Remotewin(context, program.ui(), [&](const ResendQuestion& ask) {
        return remote(context, *start, ask);
    }).exec();
    return EXIT_SUCCESS;
}
