import { color } from '../../../ui/tokens/color';

export function ChatTimeDivider({ label }: { label: string }) {
  return (
    <div role="separator" style={{ display: 'flex', justifyContent: 'center', padding: '10px 0 6px' }}>
      <span style={{ fontSize: 12, lineHeight: '16px', color: color.textTertiary }}>{label}</span>
    </div>
  );
}
