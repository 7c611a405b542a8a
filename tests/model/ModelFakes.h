/*
 * Replaces the document's surroundings with in-memory objects so that document tests need no
 * window. CMemoryDocumentSettings reads from and writes to a StoredDocumentSettings record held by
 * shared_ptr, so the test can still inspect that record after the document is gone.
 * CPictavelOverride swaps the picture loader in the component factory for as long as it lives.
 * CBoxRecorder records message boxes and cancels every file dialog. CBoxRecorder installs itself
 * on construction and puts back the service it replaced on destruction, so nested recorders must
 * be destroyed in reverse order of creation.
 */
#pragma once
// Stand-ins for the settings store, the panes and the picture loader, for tests of the document
// and the helpers that run without a window.
#include "components/ComponentFactory.h"
#include "components/Pictavel.h"
#include "model/commands/ShortCutManager.h"
#include "model/document/DocumentSettings.h"
#include "model/document/StrovanderDoc.h"
#include "model/panes/PaneInterfaces.h"
#include "model/project/FvrDirObject.h"
#include "model/project/Track.h"
#include "platform/UiServices.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What a document read at construction and wrote at destruction, kept beyond the document's life.
struct StoredDocumentSettings
{
    // Reading: unset means nothing stored (a first run).
    std::function<void(CStrovanderDoc&)> document;
    // LoadTracksArray returns this flag whatever the tracks list holds, so a test can supply
    // tracks yet report none stored, or the reverse.
    bool tracksStored = false;
    std::vector<std::pair<QString, quint32>> tracks; // name and kind of each stored track
    std::vector<CFvrDirObject> favourites;

    // Writing.
    int documentSaves = 0;
    // The -1 values mean no save has happened yet; each SaveDocumentSettings overwrites them with
    // the document's values.
    double savedTimeMark = -1.0;
    int savedUndoDepth = -1;
    // SaveTracksArray clears this before filling it, so it holds only the names from the last
    // save.
    std::vector<QString> savedTrackNames;
    std::vector<QString> savedFavouritePaths;
    int favouriteSaves = 0;
    int shortCutSaves = 0;
};

// Several instances given the same shared_ptr see one record, so a later document can read what an
// earlier one wrote.
class CMemoryDocumentSettings : public IDocumentSettings
{
public:
    explicit CMemoryDocumentSettings(std::shared_ptr<StoredDocumentSettings> store) : m_store(std::move(store)) {}

    bool LoadDocumentSettings(CStrovanderDoc& doc) override
    {
        // With no reader function the store counts as empty and the document is not touched; false
        // tells the caller nothing was loaded.
        if (!m_store->document)
            return false;
        // Defaults are applied first, so the test's function only has to set the fields it cares
        // about.
        doc.SetDefaultSettings();
        m_store->document(doc);
        return true;
    }
    void SaveDocumentSettings(const CStrovanderDoc& doc) override
    {
        ++m_store->documentSaves;
        m_store->savedTimeMark = doc.m_dTimeMark;
        m_store->savedUndoDepth = doc.GetUndoDepth();
    }
    // Appends to `tracks` rather than replacing it; each track gets the stored kind and name at
    // medium height.
    bool LoadTracksArray(std::vector<std::unique_ptr<CTrack>>& tracks) override
    {
        for (const auto& [name, kind] : m_store->tracks) {
            auto track = std::make_unique<CTrack>(kind, CTrack::kHeightMedium);
            track->m_strName = name;
            tracks.push_back(std::move(track));
        }
        return m_store->tracksStored;
    }
    void SaveTracksArray(const std::vector<std::unique_ptr<CTrack>>& tracks) override
    {
        m_store->savedTrackNames.clear();
        for (const auto& track : tracks)
            m_store->savedTrackNames.push_back(track->m_strName);
    }
    void LoadFavouriteDirs(std::vector<std::unique_ptr<CFvrDirObject>>& favourites) override
    {
        for (const CFvrDirObject& favourite : m_store->favourites)
            favourites.push_back(std::make_unique<CFvrDirObject>(favourite));
    }
    void SaveFavouriteDirs(const std::vector<std::unique_ptr<CFvrDirObject>>& favourites) override
    {
        // The count goes up on every save, even when the list is empty; the paths then replace the
        // ones from the previous save.
        ++m_store->favouriteSaves;
        m_store->savedFavouritePaths.clear();
        for (const auto& favourite : favourites)
            m_store->savedFavouritePaths.push_back(favourite->m_strPath);
    }
    // No table is ever stored: returning false leaves the manager's shortcuts as they were, and
    // saves are only counted.
    bool LoadShortCutTable(CShortCutManager&) override { return false; }
    void SaveShortCutTable(const CShortCutManager&) override { ++m_store->shortCutSaves; }

private:
    std::shared_ptr<StoredDocumentSettings> m_store;
};

// A picture loader that answers GetImportFilter as told.
class CFakePictavel : public IPictavel
{
public:
    CFakePictavel(QString filter, HRESULT result) : m_filter(std::move(filter)), m_result(result) {}
    // Every call except GetImportFilter fails, so only the filter path can succeed.
    HRESULT GetImageInfo(int*, int*) override { return E_FAIL; }
    HRESULT GetImportFilter(QString* text) override
    {
        // The out text is written only on success, so a failing result leaves the caller's string
        // as it was.
        if (m_result == S_OK)
            *text = m_filter;
        return m_result;
    }
    HRESULT LoadFromFile(const QString&, int) override { return E_FAIL; }

private:
    QString m_filter;
    HRESULT m_result;
};

// Replaces the picture loader while it lives: created with `createResult`, its filter as given.
class CPictavelOverride
{
public:
    // filterResult is what GetImportFilter later returns; a createResult other than S_OK makes
    // creation fail and hand out no object.
    explicit CPictavelOverride(const QString& filter, HRESULT filterResult = S_OK, HRESULT createResult = S_OK)
        : m_override(ClassId::Pictavel, [=](std::shared_ptr<IComponent>& out) {
              if (createResult != S_OK)
                  return createResult;
              out = std::make_shared<CFakePictavel>(filter, filterResult);
              return S_OK;
          })
    {
    }

private:
    CScopedComponentOverride m_override;
};

// Message boxes recorded (answer Ok); file dialogs cancelled.
class CBoxRecorder : public IUiServices
{
public:
    // Installs this object as the UI service and keeps the one it replaced, which the destructor
    // installs again.
    CBoxRecorder() : m_previous(InstallUiServices(this)) {}
    ~CBoxRecorder() override { InstallUiServices(m_previous); }

    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

    QStringList captions;
    QStringList texts;

protected:
    // Each box adds one caption and one text at the same index, and the answer is Ok whatever
    // buttons were asked for.
    MsgAnswer ShowMessageBox(const QString& text, const QString& caption, MsgIcon, MsgButtons) override
    {
        captions.append(caption);
        texts.append(text);
        return MsgAnswer::Ok;
    }
    // An empty result stands for a cancelled dialog.
    QStringList ShowOpenFileDialog(FileDialogRequest&) override { return {}; }
    QString ShowSaveFileDialog(FileDialogRequest&) override { return {}; }
    QString ShowDirectoryDialog(const QString&, const QString&) override { return {}; }

private:
    IUiServices* m_previous;
};

// A pane that counts its repaints.
class CRepaintCounter : public IRepaintable
{
public:
    // Each whole-pane invalidation adds one; the test reads `count` afterwards.
    void InvalidateWhole() override { ++count; }
    int count = 0;
};
