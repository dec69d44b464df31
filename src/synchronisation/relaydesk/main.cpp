/*
 * Opens the station data and runs the `Remotesetup1` window on it until it closes; when the data
 * cannot be opened, the program ends with a failure code and shows no window.
 */
#include <cstdlib>

#include "language/language_table.h"
#include "synchronisation/forms/remotesetup1.h"
#include "widgets/program.h"

int main(int argc, char** argv) {
    using namespace zodovez;
    using namespace zodovez::synchronisation;

    Program program(argc, argv, LogStyle{});
    Context& context = program.context();
    context.texts = std::make_unique<language::LanguageTable>();

    auto stations = StationEditor::open(context);
    if (!stations) {
        return EXIT_FAILURE;
    }
    Remotesetup1(context, *stations).exec();
    return EXIT_SUCCESS;
}
