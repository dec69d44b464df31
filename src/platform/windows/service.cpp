#include "platform/service.h"

#include "platform/windows/system.h"

#include <ddeml.h>

#include <future>
#include <string>
#include <thread>

#include "base/error.h"
#include "base/text.h"

namespace zodovez::platform {
namespace {

/// One thread's use of DDE.
class Dde {
public:
    explicit Dde(DWORD flags) {
        if (::DdeInitializeW(&instance_, answer, flags | CBF_SKIP_ALLNOTIFICATIONS, 0) !=
            DMLERR_NO_ERROR) {
            throw Error(ErrorNumber::unexpected, "DDE konnte nicht gestartet werden.");
        }
    }
    Dde(const Dde&) = delete;
    Dde& operator=(const Dde&) = delete;
    ~Dde() { ::DdeUninitialize(instance_); }

    void serve(const std::wstring& service) const {
        if (::DdeNameService(instance_, named(service), nullptr, DNS_REGISTER) == nullptr) {
            throw Error(ErrorNumber::unexpected, "Der DDE-Dienst konnte nicht angemeldet werden.");
        }
    }

    bool reaches(const std::wstring& service) const {
        HCONV conversation = ::DdeConnect(instance_, named(service), named(L"System"), nullptr);
        if (conversation != nullptr) {
            ::DdeDisconnect(conversation);
        }
        return conversation != nullptr;
    }

private:
    /// DDE itself turns away those who ask for another service, and no data is ever exchanged.
    static HDDEDATA CALLBACK answer(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                    ULONG_PTR) {
        return reinterpret_cast<HDDEDATA>(ULONG_PTR{type == XTYP_CONNECT});
    }

    /// Freed with the instance.
    HSZ named(const std::wstring& name) const {
        return ::DdeCreateStringHandleW(instance_, name.c_str(), CP_WINUNICODE);
    }

    DWORD instance_ = 0;
};

/// DDE answers through window messages, so the service has a thread that does nothing else.
class Server final : public Announcement {
public:
    Server(const std::wstring& service, HANDLE claim) : claim_(claim, ::CloseHandle) {
        std::promise<DWORD> serving;
        auto thread_id = serving.get_future();
        thread_ = std::jthread(serve, service, std::move(serving));
        thread_id_ = thread_id.get();
    }
    ~Server() override {
        // Whoever sees the service gone may start the next server, which needs the claim.
        claim_.reset();
        ::PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    }

private:
    static void serve(const std::wstring& service, std::promise<DWORD> serving) {
        try {
            const Dde dde(APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES |
                          CBF_FAIL_POKES | CBF_FAIL_REQUESTS);
            dde.serve(service);
            serving.set_value(::GetCurrentThreadId());
            for (MSG message{}; ::GetMessageW(&message, nullptr, 0, 0) > 0;) {
                ::DispatchMessageW(&message);
            }
        } catch (const Error&) {
            serving.set_exception(std::current_exception());
        }
    }

    std::unique_ptr<void, decltype(&::CloseHandle)> claim_;
    std::jthread thread_;
    DWORD thread_id_ = 0;
};

}  // namespace

std::unique_ptr<Announcement> announce_service(std::string_view name, const Path& folder) {
    // DDE lets any number of programs serve one name. Of two that start together, the mutex tells
    // the second.
    const std::wstring service = wide(to_utf8(name));
    HANDLE claim = ::CreateMutexW(nullptr, FALSE, (L"Local\\Zodovez." + service).c_str());
    if (::GetLastError() == ERROR_ALREADY_EXISTS || service_answers(name, folder)) {
        ::CloseHandle(claim);
        return nullptr;
    }
    return std::make_unique<Server>(service, claim);
}

bool service_answers(std::string_view name, const Path& /*folder*/) {
    // A DDE client asks every window of the desktop and waits for each. So the probe has a thread
    // whose hidden windows end with it, and meanwhile this one answers for its own.
    auto answer = std::async(std::launch::async, [service = wide(to_utf8(name))] {
        return Dde(APPCMD_CLIENTONLY).reaches(service);
    });
    while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        MSG message{};
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return answer.get();
}

}  // namespace zodovez::platform
