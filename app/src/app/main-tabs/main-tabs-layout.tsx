import { useEffect, useRef } from 'react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { SplitChatPane } from './split-chat-pane';
import { isDoublePress, isTabPressAllowed, useLocateUnreadSignal } from './tab-press';
import { isTransitionRunning } from '../stack/transition-tracker';
import { useSplitLayout } from './use-split-layout';
import { usePaneToPage } from './use-pane-to-page';
import { AnalyticsEvent, textKeys } from '@lurq/core';
import { useCore } from '../feature-api/app-services';
import { useTotalUnread } from '../layout/session-hooks';
import { Icon, type IconName } from '../../ui/icons/icon';
import { color } from '../../ui/tokens/color';
import { palette } from '../../ui/tokens/palette';
import { useI18n } from '../../ui/i18n/i18n';

interface TabSpec {
  key: 'messages' | 'missions' | 'me';
  path: string;
  titleKey: string;
  icon: IconName;
}

const [MESSAGES, MISSIONS, ME] = textKeys('tabs.messages', 'tabs.missions', 'tabs.me');

// The dock tab belongs to the other edition and has no button here.
const TABS: TabSpec[] = [
  { key: 'messages', path: '/', titleKey: MESSAGES, icon: 'message-circle' },
  { key: 'missions', path: '/missions', titleKey: MISSIONS, icon: 'shell' },
  { key: 'me', path: '/me', titleKey: ME, icon: 'user' },
];

function tabOf(pathname: string): TabSpec['key'] {
  return TABS.find((tab) => tab.path === pathname)?.key ?? 'messages';
}

function TabBar() {
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const { t } = useI18n();
  const unread = useTotalUnread();
  const lastMessagesPress = useRef<number | null>(null);
  const active = tabOf(pathname);
  // The click's own time stamp: only the distance between two presses matters.
  const press = (tab: TabSpec, now: number) => {
    // This edition has no dock tab, so its visibility is known from the start.
    if (!isTabPressAllowed(isTransitionRunning(), true)) return;
    if (tab.key === 'messages') {
      if (isDoublePress(lastMessagesPress.current, now)) useLocateUnreadSignal.getState().fire();
      lastMessagesPress.current = now;
    }
    if (tab.key !== active) navigate(tab.path);
  };
  return (
    <nav
      role="tablist"
      style={{
        height: 53,
        flexShrink: 0,
        display: 'flex',
        background: color.bgSurface,
        borderTop: `1px solid ${color.borderSubtle}`,
      }}
    >
      {TABS.map((tab) => {
        const focused = tab.key === active;
        const tint = focused ? color.accentText : color.textTertiary;
        return (
          <button
            key={tab.key}
            type="button"
            role="tab"
            aria-selected={focused}
            onClick={(event) => press(tab, event.timeStamp)}
            style={{
              flex: 1,
              border: 'none',
              background: 'transparent',
              display: 'flex',
              flexDirection: 'column',
              alignItems: 'center',
              justifyContent: 'center',
              gap: 2,
              cursor: 'pointer',
              position: 'relative',
              color: tint,
            }}
          >
            <Icon name={tab.icon} size={24} color={tint} focused={focused} />
            <span style={{ fontSize: 10, fontWeight: 700, lineHeight: '14px' }}>{t(tab.titleKey)}</span>
            {tab.key === 'messages' && unread > 0 ? (
              <span
                aria-label={String(unread)}
                style={{
                  position: 'absolute',
                  top: 4,
                  left: 'calc(50% + 6px)',
                  minWidth: 16,
                  height: 16,
                  padding: '0 4px',
                  borderRadius: 8,
                  background: palette.strawberry[500],
                  color: '#FFFFFF',
                  fontSize: 10,
                  fontWeight: 700,
                  lineHeight: '16px',
                }}
              >
                {unread > 99 ? '99+' : unread}
              </span>
            ) : null}
          </button>
        );
      })}
    </nav>
  );
}

/** The main tabs: the tab pane on the left and, on a wide window, the chat pane beside it. */
export default function MainTabsLayout() {
  const layout = useSplitLayout();
  const { pathname } = useLocation();
  const tab = tabOf(pathname);
  const { telemetry } = useCore();
  useEffect(() => {
    telemetry.safeTrack(AnalyticsEvent.APP_TAB_SHOW, { tab });
  }, [tab, telemetry]);
  const split = layout.mode === 'split';
  usePaneToPage(split);
  return (
    <div style={{ display: 'flex', flexDirection: 'row', height: '100%', background: color.bgApp }}>
      <div
        style={{
          width: split ? layout.listWidth : undefined,
          flex: split ? undefined : 1,
          flexShrink: 0,
          display: 'flex',
          flexDirection: 'column',
          borderRight: split ? `1px solid ${color.borderSubtle}` : undefined,
          minWidth: 0,
        }}
      >
        <div style={{ flex: 1, minHeight: 0, overflow: 'auto', position: 'relative' }}>
          <Outlet />
        </div>
        <TabBar />
      </div>
      {split ? (
        <div style={{ flex: 1, minWidth: 0, marginLeft: layout.hingeGap ?? 0, position: 'relative' }}>
          <SplitChatPane />
        </div>
      ) : null}
    </div>
  );
}
