import type { CollaborationGroup } from '@lurq/schemas';
import { useNavigate } from 'react-router';
import { useRouteAvailable } from '../../../app/feature-api/layout-hooks';
import { Badge } from '../../../ui/primitives/badge';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

/** The user's groups that wait for their first member; each opens the group wizard at its waiting room. */
export function WaitingGroupCards({ groups }: { groups: readonly CollaborationGroup[] }) {
  const { t } = useI18n();
  const navigate = useNavigate();
  const wizard = useRouteAvailable('groups/create');
  if (!wizard || groups.length === 0) return null;
  return (
    <>
      {groups.map((group) => (
        <button
          key={group.groupNo}
          type="button"
          data-waiting-group={group.groupNo}
          onClick={() => void navigate(`/groups/create?${new URLSearchParams({ groupNo: group.groupNo })}`)}
          style={{
            display: 'flex',
            alignItems: 'center',
            gap: 10,
            width: 'calc(100% - 24px)',
            margin: '0 12px 10px',
            padding: '14px 16px',
            boxSizing: 'border-box',
            borderRadius: 18,
            border: `1px dashed ${color.borderStrong}`,
            background: color.accentSoft,
            textAlign: 'left',
            cursor: 'pointer',
            font: 'inherit',
          }}
        >
          <span style={{ flex: 1, minWidth: 0, display: 'flex', flexDirection: 'column', gap: 3 }}>
            <span style={{ fontSize: 15, fontWeight: 700, color: color.textPrimary }}>
              {group.title || t('chat.groupTitle')}
            </span>
            <span style={{ fontSize: 13, color: color.textSecondary }}>{t('collaboration.waitingCardHint')}</span>
          </span>
          <Badge tone="honey" small>
            {t('collaboration.waitingBadge')}
          </Badge>
        </button>
      ))}
    </>
  );
}
