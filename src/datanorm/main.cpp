/*
 * Starts the program, opens the import and runs its window; without an import it ends with 1, as
 * dn5 has already told the user why. The import refers to the program's context and to the
 * dialogs, so both are declared before it and outlive it.
 */
#include "datanorm/forms/datamain.h"
#include "datanorm/forms/window_dialogs.h"
#include "widgets/program.h"

int main(int argc, char** argv) {
    using namespace zodovez;
    Program program(argc, argv, datanorm::normbridge_log);
    datanorm::WindowDialogs dialogs;
    auto import = datanorm::Import::dn5(program.context(), dialogs);
    if (!import) {
        return 1;
    }
    datanorm::Datamain(*import).exec();
    return 0;
}
