import {
  BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT,
  BIG_OCTOPUS_ENTRY_GAP,
  createBigOctopusEntryHints,
  resolveApiBaseUrl,
} from '@lurq/core';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useAppServices, useCoreStore } from '../../../app/feature-api/app-services';
import { BigOctopusAvatar } from '../../../ui/avatar/big-octopus-avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { palette } from '../../../ui/tokens/palette';
import { useOpenBigOctopus } from '../hooks/use-open-big-octopus';

const COLLAPSE_MS = 220;

const unreadLabel = (count: number) => (count > 99 ? '99+' : String(count));

/** The agent's conversation at the top of the conversation list. */
export function BigOctopusEntry() {
  const { t } = useI18n();
  const { core } = useAppServices();
  const summary = useCoreStore('bigOctopus', (s) => s.summary);
  const status = useCoreStore('bigOctopus', (s) => s.status);
  const open = useOpenBigOctopus();
  const userNo = core.currentUserNo();
  const baseUrl = resolveApiBaseUrl();
  const hints = useMemo(() => createBigOctopusEntryHints(core.storage), [core]);
  const [reserved, setReserved] = useState<number | null>(null);
  const row = useRef<HTMLButtonElement>(null);

  // Keeps the slot as tall as last time while the summary loads, so the list below does not jump.
  useEffect(() => {
    if (!userNo) return undefined;
    let live = true;
    void hints.read(userNo, baseUrl).then((height) => {
      if (live) setReserved(height);
    });
    return () => {
      live = false;
    };
  }, [hints, userNo, baseUrl]);

  useLayoutEffect(() => {
    const height = row.current?.offsetHeight ?? 0;
    if (userNo && height > BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT) void hints.record(userNo, baseUrl, height);
  });

  const gone = status === 'unavailable' || (status === 'error' && !summary);
  const slot = {
    overflow: 'hidden',
    transition: `max-height ${COLLAPSE_MS}ms ease, margin ${COLLAPSE_MS}ms ease`,
    maxHeight: gone ? 0 : 2048,
    margin: gone ? '0 12px' : `8px 12px ${BIG_OCTOPUS_ENTRY_GAP / 2}px`,
  };
  if (!summary) {
    return <div aria-hidden style={{ ...slot, height: gone ? 0 : (reserved ?? BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT) }} />;
  }
  const preview = summary.lastMessagePreview ?? '';
  return (
    <div style={slot}>
      <button
        ref={row}
        type="button"
        data-testid="big-octopus-entry"
        onClick={() => void open('list')}
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: 12,
          width: '100%',
          minHeight: BIG_OCTOPUS_ENTRY_DEFAULT_HEIGHT,
          padding: '12px 14px',
          boxSizing: 'border-box',
          border: 'none',
          borderRadius: 16,
          background: color.bgSurface,
          cursor: 'pointer',
          textAlign: 'left',
          font: 'inherit',
        }}
      >
        <BigOctopusAvatar size={48} />
        <span style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0, gap: 2 }}>
          <span style={{ fontSize: 16, fontWeight: 700, color: color.textPrimary }}>{t('bigOctopus.name')}</span>
          <span
            data-testid="big-octopus-preview"
            style={{
              fontSize: 13,
              color: color.textSecondary,
              overflow: 'hidden',
              textOverflow: 'ellipsis',
              whiteSpace: 'nowrap',
            }}
          >
            {preview}
          </span>
        </span>
        {summary.unreadCount > 0 ? (
          <span
            data-unread-count
            style={{
              minWidth: 18,
              height: 18,
              padding: '0 5px',
              boxSizing: 'border-box',
              borderRadius: 9,
              background: palette.strawberry[500],
              color: '#FFFFFF',
              fontSize: 11,
              fontWeight: 700,
              lineHeight: '18px',
              textAlign: 'center',
            }}
          >
            {unreadLabel(summary.unreadCount)}
          </span>
        ) : null}
      </button>
    </div>
  );
}
