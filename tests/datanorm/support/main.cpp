// Imports DATANORM.001 of the current folder for the supplier 70001, as a process of its own.

#include "datanorm/import.h"
#include "support/site.h"

int main() {
    using namespace zodovez;
    test::TestClock clock;
    test::RecordingUi ui;
    test::RecordingLauncher launcher(clock);
    Context context{Places::of_this_process(), clock, ui, launcher, {datanorm::normbridge_log}};
    datanorm::Dialogs unattended;

    auto import = datanorm::Import::dn5(context, unattended);
    const bool done = import && import->choose_supplier("70001") &&
                      import->read_articles(context.folder / "DATANORM.001") &&
                      import->transfer() == datanorm::Outcome::done;
    return done ? 0 : 1;
}
