#include "language/language_table.h"
#include "webshop/forms/joxmailserver.h"
#include "widgets/program.h"

int main(int argc, char** argv) {
    using namespace zodovez;
    Program program(argc, argv, webshop::orderpost_log);
    program.context().texts = std::make_unique<language::LanguageTable>();

    webshop::Shop shop(program.context());
    webshop::readmail(shop);
    webshop::Joxmailserver window(shop, program.ui());
    window.exec();
    return 0;
}
