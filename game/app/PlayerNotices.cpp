/*
 * Turns the store's save and load events into notices on the context's board. The font is set
 * first, then the observer, which picks one text per event and posts it.
 */
#include "game/app/PlayerNotices.h"

#include "engine/core/Context.h"
#include "engine/nodes/NoticeBoard.h"
#include "engine/storage/KeyValueStore.h"

void installPlayerNotices() {
    using Event = engine::storage::KeyValueStore::Event;
    engine::Context& ctx = engine::Context::current();
    ctx.get<engine::nodes::NoticeBoard>().setFont(kNoticeFont);
    // The lambda keeps a reference to the context, not a copy, so it must not be called once that
    // context is gone.
    ctx.get<engine::storage::KeyValueStore>().setEventObserver([&ctx](Event event) {
        // Looked up each time: a save made while the context is torn down finds no board.
        auto* notices = ctx.find<engine::nodes::NoticeBoard>();
        if (!notices) return;
        switch (event) {
            case Event::SaveFailed: notices->post(kNoticeSaveFailed); break;
            case Event::RestoredFromBackup: notices->post(kNoticeRestoredFromBackup); break;
            case Event::ResetToDefaults: notices->post(kNoticeResetToDefaults); break;
            case Event::SomeRestoredFromBackup: notices->post(kNoticeSomeRestoredFromBackup); break;
            case Event::SomeResetToDefaults: notices->post(kNoticeSomeResetToDefaults); break;
        }
    });
}
