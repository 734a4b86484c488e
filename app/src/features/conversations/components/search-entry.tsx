import { useNavigate } from 'react-router';
import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

/** Looks like a search field; opens the conversation search. */
export function SearchEntry() {
  const { t } = useI18n();
  const navigate = useNavigate();
  return (
    <button
      type="button"
      onClick={() => void navigate('/conversations/search')}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        height: 36,
        margin: '0 12px 10px',
        padding: '0 12px',
        borderRadius: 18,
        border: 'none',
        background: color.bgSubtle,
        color: color.textPlaceholder,
        font: 'inherit',
        fontSize: 14,
        cursor: 'text',
        flexShrink: 0,
      }}
    >
      <Icon name="search" size={16} color={color.textPlaceholder} />
      {t('conversations.searchPlaceholder')}
    </button>
  );
}
