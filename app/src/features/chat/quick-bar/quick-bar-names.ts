import { useCallback } from 'react';
import type { QuickBarEntry } from '../../../app/feature-api/feature-manifest';
import { useI18n } from '../../../ui/i18n/i18n';
import { useQuickBarHost } from './quick-bar-host';

// Names of the features whose entries come with later features: a pin of one made on the phone is still named.
const KNOWN_KEYS: Record<string, string> = {
  reminder: 'chat.quickBar.reminder',
  divination: 'chat.quickBar.divination',
  private: 'chat.quickBar.private',
};

export type QuickBarNameContext = 'bar' | 'sheet' | 'panel';

interface NameSources {
  entryOf(id: string): QuickBarEntry | undefined;
  appNames: Readonly<Record<string, string>>;
}

/** The shown name of a pin; an id this build cannot name stays nameless rather than showing its code. */
export function quickBarItemName(
  t: (key: string) => string,
  sources: NameSources | null,
  item: string,
  where: QuickBarNameContext = 'bar',
): string {
  const entry = sources?.entryOf(item);
  if (entry) {
    const key = where === 'sheet' ? entry.sheetLabelKey : where === 'panel' ? entry.panelLabelKey : undefined;
    return t(key ?? entry.labelKey);
  }
  const known = KNOWN_KEYS[item];
  if (known) return t(known);
  return sources?.appNames[item] ?? t('chat.quickBar.unknownItem');
}

export function useQuickBarItemName(where: QuickBarNameContext = 'bar'): (item: string) => string {
  const { t } = useI18n();
  const host = useQuickBarHost();
  return useCallback((item) => quickBarItemName(t, host, item, where), [t, host, where]);
}
