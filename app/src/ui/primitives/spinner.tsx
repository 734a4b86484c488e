import { color } from '../tokens/color';

export function Spinner({ size = 24, tint }: { size?: number; tint?: string }) {
  const ink = tint ?? color.accent;
  return (
    <span
      role="progressbar"
      aria-busy="true"
      style={{
        display: 'inline-block',
        width: size,
        height: size,
        borderRadius: '50%',
        border: `${Math.max(2, size / 10)}px solid ${ink}`,
        borderRightColor: 'transparent',
        animation: 'lurq-spin 800ms linear infinite',
      }}
    />
  );
}

/** A centred spinner over the whole area on the app background. */
export function FullScreenSpinner() {
  return (
    <div
      style={{
        position: 'fixed',
        inset: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        background: color.bgApp,
      }}
    >
      <Spinner size={28} />
    </div>
  );
}
