import type { ReactNode } from 'react';

/** One figure of the workspace overview; a tinted card shows its icon on its tint. */
export function StatCard({ icon, label, value, tint }: { icon: ReactNode; label: string; value: number; tint?: string }) {
  return (
    <div className="vq-overview-stat">
      <span
        className="vq-overview-stat-icon"
        style={tint ? { color: tint, backgroundColor: `${tint}1f` } : undefined}
        data-accent={tint ? undefined : 'true'}
      >
        {icon}
      </span>
      <span className="vq-overview-stat-text">
        <span className="vq-overview-stat-label">{label}</span>
        <span className="vq-overview-stat-value">{value}</span>
      </span>
    </div>
  );
}
