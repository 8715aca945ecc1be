/*
 * This file simulates the server's object model on top of one SimController. A provider hands out
 * a Factory, which makes one object kind per ProgID, and all of them share the same controller.
 * Every call passes through SimObject::Invoke. Invoke counts the call, which may run scripted
 * operator actions, and asks the fault table whether to fail the call or corrupt its write. Only
 * then does it dispatch to the subclass's Call. Failures are stored as the object's last
 * MessageRecord, and a client reads that record through the error interface.
 */
#include "controller/sim/ServerObjects.h"

#include <chrono>
#include <string>

#include "common/CodePage.h"
#include "common/FileIo.h"
#include "common/TextFunctions.h"
#include "controller/sim/SimController.h"

namespace morvane::sim {

namespace {

using Args = std::vector<ServerValue>;
using ControllerPtr = std::shared_ptr<SimController>;

// Message numbers of the failures the simulated server itself reports.
enum ErrorNumber : std::int32_t {
    // Fail stores these numbers as MessageRecord::nMessage for failures the objects detect
    // themselves.
    kUnknownMethod = 1,
    kBadArguments = 2,
    kUnknownVariable = 3,
    kFileError = 4,
    kInterpreterRefused = 5,
    kUnknownProgId = 6,
    kUnknownSubscription = 7,
    kFileLocked = 8,
};

template <class T> const T* Arg(const Args& args, std::size_t i) {
    // The result is null both when the argument is missing and when it holds another type, so
    // callers treat a wrong type like a missing argument.
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

// A flag may come as a Boolean or as a number.
bool FlagArg(const Args& args, std::size_t i, bool& b) {
    if (const bool* p = Arg<bool>(args, i)) {
        b = *p;
        return true;
    }
    if (const std::int32_t* p = Arg<std::int32_t>(args, i)) {
        // Any nonzero number counts as true, for example 2 or -1.
        b = *p != 0;
        return true;
    }
    return false;
}

class SimObject;

// The error interface of an object: method 1 yields the record of its last failure.
class ErrorInterface : public ServerObject {
public:
    // The interface is a member of its owner, so the reference it holds lives exactly as long as
    // the interface.
    explicit ErrorInterface(SimObject& owner) : m_owner(owner) {}
    bool Invoke(int nMethod, const Args& args, ServerValue& vResult) override;
    ServerObject* QueryInterface(std::string_view) override { return nullptr; }

private:
    SimObject& m_owner;
};

class SimObject : public ServerObject {
public:
    SimObject(ControllerPtr ctl, std::string sName)
        : m_ctl(std::move(ctl)), m_sName(std::move(sName)), m_error(*this) {}

    bool Invoke(int nMethod, const Args& args, ServerValue& vResult) final {
        MessageRecord record;
        // The call is counted before the fault table is asked, so fault specs and actions see the
        // same call number. An action's writes and delays happen even when the fault then fails
        // the call.
        const int nCall = m_ctl->BeginCall(m_sName, nMethod);
        const FaultKind fault = m_ctl->faults.Take(m_sName, nMethod, nCall, record);
        // A failing fault stores the fault table's record as the last error, and Call is never
        // run.
        if (fault == FaultKind::Fail) {
            SetError(std::move(record));
            return false;
        }
        // The corrupt flag holds only for this one Call, so writes in later calls are unchanged.
        m_bCorruptWrite = fault == FaultKind::Corrupt;
        const bool bDone = Call(nMethod, args, vResult);
        m_bCorruptWrite = false;
        return bDone;
    }
    ServerObject* QueryInterface(std::string_view sInterface) override {
        // Interface names are compared without regard to case.
        return EqualsNoCase(sInterface, kErrorInterface) ? &m_error : nullptr;
    }

    SimController& Ctl() { return *m_ctl; }
    const ControllerPtr& CtlPtr() const { return m_ctl; }
    const std::string& Name() const { return m_sName; }
    // The result is null until the first failure. After that it keeps the latest record, because
    // nothing ever clears m_bHasError, not even successful calls.
    const MessageRecord* LastError() const { return m_bHasError ? &m_last : nullptr; }

protected:
    // A write that a corrupting fault hits lands with one byte altered.
    std::string Written(std::string sBytes) const {
        if (m_bCorruptWrite && !sBytes.empty()) {
            // Example: for "ABC" (size 3), index 1 'B' becomes 'X'. A byte that is already 'X'
            // becomes 'Y', so the data always changes. An empty write passes through unchanged.
            char& c = sBytes[sBytes.size() / 2];
            c = c == 'X' ? 'Y' : 'X';
        }
        return sBytes;
    }

    virtual bool Call(int nMethod, const Args& args, ServerValue& vResult) = 0;

    // Fail always returns false, so callers can write "return Fail(...)" or "bDone || Fail(...)".
    bool Fail(std::int32_t nMessage, std::string sCause, TextArray params = {}) {
        MessageRecord r;
        // The time of the failure as the server's clock gives it: 100 ns steps since 1601.
        const auto ticks =
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                               .count() /
                                           100 +
                                       116444736000000000LL);
        // The 64-bit tick count is split into its low and high 32-bit halves.
        r.nLowTimeStamp = static_cast<std::int32_t>(ticks & 0xFFFFFFFFu);
        r.nHighTimeStamp = static_cast<std::int32_t>(ticks >> 32);
        // Every failure the simulator reports itself uses message type 3.
        r.eMessageType = 3;
        r.nMessage = nMessage;
        r.bstrDBModule = m_sName;
        r.bstrCause = std::move(sCause);
        // The cause and the database message carry the same text.
        r.bstrDBMessage = r.bstrCause;
        r.varParams = std::move(params);
        SetError(std::move(r));
        return false;
    }
    bool BadArguments(int nMethod) {
        return Fail(kBadArguments, "wrong arguments for method " + std::to_string(nMethod));
    }
    bool UnknownMethod(int nMethod) {
        return Fail(kUnknownMethod, m_sName + " has no method " + std::to_string(nMethod));
    }
    bool UnknownVariable(const std::string& sName) {
        return Fail(kUnknownVariable, "unknown variable " + sName, {sName});
    }

private:
    void SetError(MessageRecord record) {
        m_last = std::move(record);
        m_bHasError = true;
    }

    ControllerPtr m_ctl;
    std::string m_sName;
    ErrorInterface m_error;
    MessageRecord m_last;
    bool m_bHasError = false;
    bool m_bCorruptWrite = false;
};

bool ErrorInterface::Invoke(int nMethod, const Args&, ServerValue& vResult) {
    MessageRecord record;
    // The error interface's own calls are counted and fault-checked under the owner's name plus
    // "Error" (for example "SyncVarError"), so fault specs can target it separately. A failing
    // fault here leaves the owner's last error untouched, and corrupt faults have no effect.
    const std::string sName = m_owner.Name() + "Error";
    if (m_owner.Ctl().faults.Take(sName, nMethod, m_owner.Ctl().BeginCall(sName, nMethod),
                                  record) == FaultKind::Fail) {
        return false;
    }
    const MessageRecord* pLast = m_owner.LastError();
    // Only method 1 succeeds, and only after the owner has failed at least once.
    if (nMethod != 1 || !pLast) {
        return false;
    }
    vResult = *pLast;
    return true;
}

class SyncVar : public SimObject {
public:
    explicit SyncVar(ControllerPtr ctl) : SimObject(std::move(ctl), "SyncVar") {}

protected:
    bool Call(int nMethod, const Args& args, ServerValue& vResult) override {
        const std::string* pName = Arg<std::string>(args, 0);
        if (nMethod == 1) {
            if (!pName) {
                return BadArguments(nMethod);
            }
            // The interpreter state variables take precedence over stored variables of the same
            // name. Method 2 writes only to the store, so they cannot be set here.
            auto value = Ctl().interpreters.StateVariable(*pName);
            if (!value) {
                value = Ctl().vars.Read(*pName);
            }
            if (!value) {
                return UnknownVariable(*pName);
            }
            vResult = *value;
            return true;
        }
        if (nMethod == 2) {
            const std::string* pValue = Arg<std::string>(args, 1);
            if (!pName || !pValue) {
                return BadArguments(nMethod);
            }
            // A write the store refuses is reported as an unknown variable.
            if (!Ctl().vars.Write(*pName, *pValue)) {
                return UnknownVariable(*pName);
            }
            return true;
        }
        return UnknownMethod(nMethod);
    }
};

class SyncFile : public SimObject {
public:
    explicit SyncFile(ControllerPtr ctl) : SimObject(std::move(ctl), "SyncFile") {}

protected:
    bool Call(int nMethod, const Args& args, ServerValue& vResult) override {
        switch (nMethod) {
        case 2:
            return List(args, vResult);
        case 4:
            return Delete(args);
        case 5:
            return Copy(args);
        case 8:
            if (const std::string* pQuery = Arg<std::string>(args, 0)) {
                // Resolve's result is returned as it is; method 8 fails only when its argument is
                // missing.
                vResult = Ctl().files.Resolve(*pQuery);
                return true;
            }
            return BadArguments(nMethod);
        case 10:
            return WriteFromMemory(args);
        case 11:
            return ReadIntoMemory(args, vResult);
        default:
            return UnknownMethod(nMethod);
        }
    }

private:
    bool FileError(const std::string& sError) { return Fail(kFileError, sError); }

    // The machine data are locked while the submit interpreter runs.
    bool Locked(const std::string& sTarget) {
        // Only the last path component is compared, so "$machine.dat" in any folder and any letter
        // case is locked while the control level runs.
        const std::size_t nCut = sTarget.find_last_of("/\\");
        const std::string sName = nCut == std::string::npos ? sTarget : sTarget.substr(nCut + 1);
        return EqualsNoCase(sName, "$MACHINE.DAT") && Ctl().interpreters.ControlLevelRunning();
    }
    bool LockedError(const std::string& sTarget) {
        return Fail(kFileLocked,
                    "the machine data are locked while the submit interpreter runs: " + sTarget);
    }

    bool List(const Args& args, ServerValue& vResult) {
        const std::string* pPath = Arg<std::string>(args, 0);
        // The two integer arguments must be present, but their values are not used.
        if (!pPath || !Arg<std::int32_t>(args, 1) || !Arg<std::int32_t>(args, 2)) {
            return BadArguments(2);
        }
        TextArray names;
        std::string sError;
        if (!Ctl().files.List(*pPath, names, sError)) {
            return FileError(sError);
        }
        vResult = std::move(names);
        return true;
    }

    bool Delete(const Args& args) {
        const std::string* pPath = Arg<std::string>(args, 0);
        if (!pPath || !Arg<std::int32_t>(args, 1)) {
            return BadArguments(4);
        }
        std::string sError, sDeleted;
        if (!Ctl().files.Delete(*pPath, sError, sDeleted)) {
            return FileError(sError);
        }
        // The journal records the name Delete reports in sDeleted, not the path that was
        // requested.
        Ctl().journal.Append("DELETE", sDeleted);
        return true;
    }

    bool Copy(const Args& args) {
        const std::string* pSource = Arg<std::string>(args, 0);
        const std::string* pTarget = Arg<std::string>(args, 1);
        const std::int32_t* pFlags = Arg<std::int32_t>(args, 2);
        if (!pSource || !pTarget || !pFlags) {
            return BadArguments(5);
        }
        std::string sBytes, sError;
        // Flag 64 reads a PC file and writes it into the image through Written, so a corrupt fault
        // can alter it. The PC file is read before the lock check, so an unreadable source is
        // reported as a file error even when the target is locked.
        if (*pFlags == 64) {
            if (!ReadWholeFile(*pSource, sBytes)) {
                return FileError("PC file cannot be read: " + *pSource);
            }
            if (Locked(*pTarget)) {
                return LockedError(*pTarget);
            }
            std::string sWritten;
            if (!Ctl().files.Write(*pTarget, Written(std::move(sBytes)), sError, sWritten)) {
                return FileError(sError);
            }
            Ctl().journal.Append("COPY", *pSource + " -> " + sWritten);
            return true;
        }
        // Flag 4160 copies from the image to a PC file without Written, so corrupt faults never
        // alter copies out. Any other flag value fails with kBadArguments.
        if (*pFlags == 4160) {
            if (!Ctl().files.Read(*pSource, sBytes, sError)) {
                return FileError(sError);
            }
            // A copy out of the controller is a scratch copy, made afresh for each reading.
            if (!ReplaceFileAtomically(*pTarget, sBytes, &sError, Flush::Later)) {
                return FileError("PC file cannot be written: " + sError);
            }
            Ctl().journal.Append("COPY", *pSource + " -> " + *pTarget);
            return true;
        }
        return Fail(kBadArguments, "unknown copy flags " + std::to_string(*pFlags));
    }

    bool WriteFromMemory(const Args& args) {
        const ByteArray* pBytes = Arg<ByteArray>(args, 0);
        const std::string* pPath = Arg<std::string>(args, 1);
        // The third, integer argument is required but not used.
        if (!pBytes || !pPath || !Arg<std::int32_t>(args, 2)) {
            return BadArguments(10);
        }
        if (Locked(*pPath)) {
            return LockedError(*pPath);
        }
        std::string sError, sWritten;
        const std::string sBytes(pBytes->begin(), pBytes->end());
        if (!Ctl().files.Write(*pPath, Written(sBytes), sError, sWritten)) {
            return FileError(sError);
        }
        // The journal gives the size before corruption; a corrupt fault changes one byte, not the
        // length.
        Ctl().journal.Append("WRITE", sWritten + " " + std::to_string(sBytes.size()) + " bytes");
        return true;
    }

    bool ReadIntoMemory(const Args& args, ServerValue& vResult) {
        const std::string* pPath = Arg<std::string>(args, 0);
        if (!pPath || !Arg<std::int32_t>(args, 1)) {
            return BadArguments(11);
        }
        std::string sBytes, sError;
        if (!Ctl().files.Read(*pPath, sBytes, sError)) {
            return FileError(sError);
        }
        // Reads are never altered by corrupt faults; the bytes come back as the image holds them.
        vResult = ByteArray(sBytes.begin(), sBytes.end());
        return true;
    }
};

class SyncEdit : public SimObject {
public:
    explicit SyncEdit(ControllerPtr ctl) : SimObject(std::move(ctl), "SyncEdit") {}

protected:
    // Every method fails as unknown, but the call still passes through Invoke, so it is counted
    // and faults apply.
    bool Call(int nMethod, const Args&, ServerValue&) override { return UnknownMethod(nMethod); }
};

class SyncSelect : public SimObject {
public:
    explicit SyncSelect(ControllerPtr ctl) : SimObject(std::move(ctl), "SyncSelect") {}

protected:
    bool Call(int nMethod, const Args& args, ServerValue&) override {
        std::string sError;
        // Methods 3 and 4 take the same integer argument, the level for Stop and the mode for
        // Cancel. A refusal becomes kInterpreterRefused carrying the interpreter's message.
        if (nMethod == 3 || nMethod == 4) {
            const std::int32_t* pN = Arg<std::int32_t>(args, 0);
            if (!pN) {
                return BadArguments(nMethod);
            }
            const bool bDone = nMethod == 3 ? Ctl().interpreters.Stop(*pN, sError)
                                            : Ctl().interpreters.Cancel(*pN, sError);
            return bDone || Fail(kInterpreterRefused, sError);
        }
        if (nMethod == 5) {
            const std::string* pProgram = Arg<std::string>(args, 0);
            bool bImplicitCancel = false;
            // The second string argument must be present but is not used. The third may be a
            // Boolean or a number.
            if (!pProgram || !Arg<std::string>(args, 1) || !FlagArg(args, 2, bImplicitCancel)) {
                return BadArguments(nMethod);
            }
            // ProgramExists is evaluated before Run, even for the submit program, which Run
            // accepts without it.
            return Ctl().interpreters.Run(*pProgram, bImplicitCancel, ProgramExists(*pProgram),
                                          sError) ||
                   Fail(kInterpreterRefused, sError);
        }
        return UnknownMethod(nMethod);
    }

private:
    // "/R1/NAME" names a program file NAME.* of R1; a resolved "BNX:\R1\NAME.EXT" the file.
    bool ProgramExists(const std::string& sProgram) {
        // Example: "/R1/PICK" gives the name "PICK" and the folder "/R1/". Without a separator,
        // cut is npos, so cut + 1 wraps to 0, the folder is empty and the result is false.
        const std::size_t cut = sProgram.find_last_of("/\\");
        const std::string sName = cut == std::string::npos ? sProgram : sProgram.substr(cut + 1);
        const std::string sFolder = UCase(sProgram.substr(0, cut + 1));
        if (sName.empty() || (sFolder != "/R1/" && sFolder != "BNX:\\R1\\")) {
            return false;
        }
        TextArray names;
        std::string sError;
        // A listing error is ignored; an empty list simply yields false.
        Ctl().files.List("BNX:\\", names, sError);
        for (const std::string& sEntry : names) {
            // The first three characters of each entry are dropped before comparing. A name
            // matches either the whole file name or the part before its last '.', so "PICK"
            // matches a file "PICK.SRC".
            const std::string sFile = sEntry.substr(3);
            const std::string sStem = sFile.substr(0, sFile.rfind('.'));
            if (EqualsNoCase(sFile, sName) || EqualsNoCase(sStem, sName)) {
                return true;
            }
        }
        return false;
    }
};

class SyncIo : public SimObject {
public:
    explicit SyncIo(ControllerPtr ctl) : SimObject(std::move(ctl), "SyncIo") {}

protected:
    bool Call(int nMethod, const Args& args, ServerValue&) override {
        // Only method 1 exists. All three integer arguments are required, the third is unused, and
        // the call changes nothing but the journal.
        if (nMethod != 1) {
            return UnknownMethod(nMethod);
        }
        const std::int32_t* pCommand = Arg<std::int32_t>(args, 0);
        const std::int32_t* pBus = Arg<std::int32_t>(args, 1);
        if (!pCommand || !pBus || !Arg<std::int32_t>(args, 2)) {
            return BadArguments(nMethod);
        }
        Ctl().journal.Append("IO", "command " + std::to_string(*pCommand) + " bus " +
                                       std::to_string(*pBus));
        return true;
    }
};

class AsyncVar : public SimObject {
public:
    explicit AsyncVar(ControllerPtr ctl) : SimObject(std::move(ctl), "AsyncVar") {}
    // Subscriptions are keyed by this object's address, so they are removed before the address
    // could be reused by a later object.
    ~AsyncVar() override { Ctl().UnsubscribeAll(this); }

protected:
    bool Call(int nMethod, const Args& args, ServerValue&) override {
        if (nMethod == 3) {
            ITQCallbackVar* const* ppCallback = Arg<ITQCallbackVar*>(args, 0);
            const std::int32_t* pID = Arg<std::int32_t>(args, 1);
            const std::string* pName = Arg<std::string>(args, 2);
            // The callback pointer must be non-null; the fourth, integer argument is required but
            // not used.
            if (!ppCallback || !*ppCallback || !pID || !pName || !Arg<std::int32_t>(args, 3)) {
                return BadArguments(nMethod);
            }
            // Only the variable store is checked, so $SUBMIT_STATE and $ROBOT_LEVEL_STATE can be
            // subscribed only if the store also holds that name.
            if (!Ctl().vars.Read(*pName)) {
                return UnknownVariable(*pName);
            }
            // Duplicate IDs are not checked. Subscribe appends, and Unsubscribe removes the first
            // match.
            Ctl().Subscribe(this, *ppCallback, *pID, *pName);
            return true;
        }
        if (nMethod == 6) {
            const std::int32_t* pID = Arg<std::int32_t>(args, 0);
            if (!pID) {
                return BadArguments(nMethod);
            }
            // An ID that this object did not subscribe fails as kUnknownSubscription, even when
            // another object holds that ID.
            return Ctl().Unsubscribe(this, *pID) ||
                   Fail(kUnknownSubscription, "no subscription " + std::to_string(*pID));
        }
        return UnknownMethod(nMethod);
    }
};

// Confirms the controller's messages: method 2 with the client's error callback.
class ConfirmInterface : public ServerObject {
public:
    bool Invoke(int nMethod, const Args& args, ServerValue&) override {
        // The call succeeds only for method 2 with an argument of the callback type, which is not
        // checked for null. These calls are neither counted nor fault-checked.
        return nMethod == 2 && Arg<IQCallbackError*>(args, 0) != nullptr;
    }
    ServerObject* QueryInterface(std::string_view) override { return nullptr; }
};

class AdviseMessage : public SimObject {
public:
    explicit AdviseMessage(ControllerPtr ctl) : SimObject(std::move(ctl), "AdviseMessage") {}
    // The confirm interface is answered first; any other name goes to the base class, which offers
    // the error interface.
    ServerObject* QueryInterface(std::string_view sInterface) override {
        if (EqualsNoCase(sInterface, kConfirmInterface)) {
            return &m_confirm;
        }
        return SimObject::QueryInterface(sInterface);
    }

protected:
    bool Call(int nMethod, const Args& args, ServerValue&) override {
        if (nMethod != 1) {
            return UnknownMethod(nMethod);
        }
        ITQConsumeMessage* const* ppConsumer = Arg<ITQConsumeMessage*>(args, 0);
        // The consumer must be non-null, but it is not kept anywhere.
        if (!ppConsumer || !*ppConsumer || !Arg<std::int32_t>(args, 1)) {
            return BadArguments(nMethod);
        }
        return true;
    }

private:
    ConfirmInterface m_confirm;
};

class Factory : public SimObject {
public:
    explicit Factory(ControllerPtr ctl) : SimObject(std::move(ctl), "Factory") {}

protected:
    bool Call(int nMethod, const Args& args, ServerValue& vResult) override {
        if (nMethod != 1) {
            return UnknownMethod(nMethod);
        }
        const std::string* pProgId = Arg<std::string>(args, 0);
        const std::string* pConnectName = Arg<std::string>(args, 1);
        // An empty connect name is rejected; otherwise its value is not used.
        if (!pProgId || !pConnectName || pConnectName->empty()) {
            return BadArguments(nMethod);
        }
        // Each successful call makes a new object that shares this factory's controller.
        ServerObjectPtr object = Make(*pProgId);
        if (!object) {
            return Fail(kUnknownProgId, "unknown ProgID " + *pProgId, {*pProgId});
        }
        vResult = std::move(object);
        return true;
    }

private:
    ServerObjectPtr Make(std::string_view sProgId) const {
        const ControllerPtr& ctl = CtlPtr();
        if (EqualsNoCase(sProgId, kProgIdSyncVar)) {
            return std::make_shared<SyncVar>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdSyncFile)) {
            return std::make_shared<SyncFile>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdSyncEdit)) {
            return std::make_shared<SyncEdit>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdSyncSelect)) {
            return std::make_shared<SyncSelect>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdSyncIo)) {
            return std::make_shared<SyncIo>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdAsyncVar)) {
            return std::make_shared<AsyncVar>(ctl);
        }
        if (EqualsNoCase(sProgId, kProgIdAdviseMessage)) {
            return std::make_shared<AdviseMessage>(ctl);
        }
        return nullptr;
    }
};

} // namespace

ServerProvider SimulatedServerProvider(std::filesystem::path imageRoot) {
    // The controller sits behind a shared pointer to a ControllerPtr, so every copy of the
    // returned provider shares one controller that is loaded on first use. An unreachable image is
    // not cached, so later calls try loading again.
    auto controller = std::make_shared<ControllerPtr>();
    return [imageRoot = std::move(imageRoot), controller]() -> ServerObjectPtr {
        if (!*controller) {
            auto loaded = std::make_shared<SimController>(imageRoot);
            if (!loaded->Reachable()) {
                return nullptr;
            }
            *controller = std::move(loaded);
        }
        // Each call returns a new Factory, but all of them share the one controller.
        return std::make_shared<Factory>(*controller);
    };
}

} // namespace morvane::sim
