import { formatAbsoluteDateTime, highlightSegments, messageText, searchPreviewText } from '@lurq/core';
import type { ImMessage } from '@lurq/schemas';
import { useEffect, useRef } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { Input } from '../../../ui/primitives/input';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import type { ArchiveSearch } from '../hooks/use-archive-search';

/** The search field over its results; choosing one opens the archive around it. */
export function ArchiveSearchPanel(props: {
  keyword: string;
  search: ArchiveSearch;
  now: number;
  onKeyword(text: string): void;
  onChoose(message: ImMessage): void;
  onCancel(): void;
}) {
  const { t, locale } = useI18n();
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => box.current?.querySelector('input')?.focus(), []);
  const { search } = props;
  return (
    <div data-testid="archive-search" style={{ flex: 1, minHeight: 0, display: 'flex', flexDirection: 'column' }}>
      <div style={{ display: 'flex', alignItems: 'center', gap: 8, padding: '4px 12px 8px' }}>
        <div ref={box} style={{ flex: 1 }}>
          <Input
            data-testid="archive-search-input"
            aria-label={t('archive.searchPlaceholder')}
            size="sm"
            value={props.keyword}
            placeholder={t('archive.searchPlaceholder')}
            onChangeText={props.onKeyword}
            onKeyDown={(event) => {
              if (event.key === 'Escape') props.onCancel();
            }}
          />
        </div>
        <Button variant="ghost" size="sm" onPress={props.onCancel}>
          {t('common.cancel')}
        </Button>
      </div>
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        {search.status === 'searching' ? (
          <div style={{ display: 'flex', justifyContent: 'center', padding: 16 }}>
            <Spinner />
          </div>
        ) : null}
        {search.status === 'error' ? <p style={note}>{t('archive.searchFailed')}</p> : null}
        {search.status === 'ready' && search.results.length === 0 ? (
          <p style={note}>{t('archive.searchEmpty')}</p>
        ) : null}
        {search.results.map((message) => (
          <button
            key={message.messageId}
            type="button"
            data-archive-hit={message.conversationSeq}
            onClick={() => props.onChoose(message)}
            style={{
              display: 'grid',
              gap: 2,
              width: '100%',
              padding: '10px 16px',
              border: 'none',
              borderBottom: `1px solid ${color.borderDefault}`,
              background: 'none',
              textAlign: 'left',
              cursor: 'pointer',
            }}
          >
            <span style={{ fontSize: fontSize.base, color: color.textPrimary, overflowWrap: 'anywhere' }}>
              {highlightSegments(searchPreviewText(messageText(message), props.keyword), props.keyword).map(
                (segment, index) =>
                  segment.hit ? (
                    <b key={index} style={{ color: color.accentText }}>
                      {segment.text}
                    </b>
                  ) : (
                    <span key={index}>{segment.text}</span>
                  ),
              )}
            </span>
            <span style={{ fontSize: fontSize.xs, color: color.textSecondary }}>
              {formatAbsoluteDateTime(message.serverReceivedAt ?? null, props.now, locale)}
            </span>
          </button>
        ))}
      </div>
    </div>
  );
}

const note = {
  padding: '16px',
  margin: 0,
  textAlign: 'center' as const,
  color: color.textSecondary,
  fontSize: fontSize.base,
};
