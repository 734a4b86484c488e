import { orderIslands, parseServerTimestampMs } from '@lurq/core';
import { useEffect, useMemo, useState } from 'react';
import { useStore } from 'zustand';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { archivedCardModel, islandCardModel, type RowContext } from '../model/row-models';
import { useComposerDrafts } from './use-composer-drafts';
import { usePreviewText } from './use-preview-text';

const CLOCK_TICK_MS = 60_000;

/** The current time, moving on every minute so that "yesterday" turns over without a new message. */
function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), CLOCK_TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return now;
}

function lastMessageTimeEnabled(settings: Readonly<Record<string, unknown>> | null | undefined): boolean {
  const config = settings?.conversationListConfig;
  return !(
    typeof config === 'object' &&
    config !== null &&
    (config as Record<string, unknown>).lastMessageTimeEnabled === false
  );
}

/** The islands in list order (pins first, then the newest activity; archived last) as the cards draw them. */
export function useIslandCards() {
  const { core } = useAppServices();
  const { t, locale } = useI18n();
  const groups = useCoreStore('conversations', (s) => s.groups);
  const archivedGroups = useCoreStore('conversations', (s) => s.archivedGroups);
  const localBumps = useCoreStore('conversations', (s) => s.localBumps);
  const pinned = useCoreStore('islandPins', (s) => s.pinned);
  const drafts = useComposerDrafts();
  const showTime = useStore(core.launch, (s) => lastMessageTimeEnabled(s.result?.settings));
  const previewText = usePreviewText();
  const now = useMinuteClock();

  const ordered = useMemo(
    () => orderIslands(groups, [], pinned, localBumps, parseServerTimestampMs),
    [groups, pinned, localBumps],
  );
  return useMemo(() => {
    const context: RowContext = {
      t,
      locale,
      now,
      pinned,
      drafts,
      showTime,
      previewText,
      parseTime: parseServerTimestampMs,
    };
    return {
      ordered,
      cards: ordered.map((island) => islandCardModel(island, context)),
      archived: archivedGroups.map((island) => archivedCardModel(island, context)),
    };
  }, [ordered, archivedGroups, t, locale, now, pinned, drafts, showTime, previewText]);
}
