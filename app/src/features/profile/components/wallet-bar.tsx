import { formatShellCount, UNKNOWN_SHELL_COUNT } from '@lurq/core';
import { useI18n } from '../../../ui/i18n/i18n';
import { ShellIcon } from '../../../ui/primitives/shell-icon';
import { color } from '../../../ui/tokens/color';
import { fontSize, radius, weight } from '../../../ui/tokens/tokens';

/** The shell balance at the top of the me tab; pressable only where a ledger screen exists to open. */
export function WalletBar({ balance, onPress }: { balance: number | null; onPress?: () => void }) {
  const { t } = useI18n();
  const text = balance === null ? UNKNOWN_SHELL_COUNT : formatShellCount(balance);
  const style = {
    display: 'inline-flex',
    alignItems: 'center',
    gap: 6,
    padding: '6px 12px',
    borderRadius: radius.pill,
    border: 'none',
    background: color.shellSoft,
    color: color.shellText,
    fontSize: fontSize.base,
    fontWeight: weight.bold,
    fontVariantNumeric: 'tabular-nums',
  } as const;
  const content = (
    <>
      <ShellIcon size={18} />
      <span data-testid="wallet-balance">{text}</span>
    </>
  );
  const label = `${t('wallet.currentBalance')}: ${text}`;
  return onPress ? (
    <button type="button" aria-label={label} onClick={onPress} style={{ ...style, cursor: 'pointer' }}>
      {content}
    </button>
  ) : (
    <span role="status" aria-label={label} style={style}>
      {content}
    </span>
  );
}
